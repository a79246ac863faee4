// Preview cards of what a note points at, made from the note's own text (no network): web and
// GitHub links, the code commit it is about, and its code snippets.
import type { LinkPreview } from "@sorvanta/contract/noteRecords";
export type { LinkPreview };

export interface PreviewableNote {
  body: string;
  commit?: string;
}

export const PREVIEW_LIMIT = 8;
const SNIPPET_LINES = 12;

const MARKDOWN_LINK = /(!?)\[([^\]]*)\]\((https?:\/\/[^\s)]+)\)/gi;
const BARE_URL = /(?<![(<"'])\bhttps?:\/\/[^\s<>()\]]+/gi;
const FENCE = /^(```|~~~)[ \t]*([^\s`]*)[^\n]*\n([\s\S]*?)^\1[ \t]*$/gm;

export function linkPreviews(note: PreviewableNote): LinkPreview[] {
  const out: LinkPreview[] = [];
  const seen = new Set<string>();
  const body = note.body.replace(/\r\n/g, "\n");
  const withoutCode = body.replace(FENCE, "");

  const addUrl = (raw: string, label: string) => {
    const url = raw.replace(/[.,;:!?]+$/, "");
    if (seen.has(url)) return;
    let parsed: URL;
    try {
      parsed = new URL(url);
    } catch {
      return;
    }
    if (parsed.protocol !== "http:" && parsed.protocol !== "https:") return;
    seen.add(url);
    out.push(webPreview(parsed, url, label));
  };
  for (const m of withoutCode.matchAll(MARKDOWN_LINK)) if (!m[1]) addUrl(m[3], m[2].trim());
  for (const m of withoutCode.replace(MARKDOWN_LINK, "").matchAll(BARE_URL)) addUrl(m[0], "");

  if (note.commit) {
    out.push({ kind: "commit", title: note.commit.slice(0, 12), subtitle: "Code commit this note is about" });
  }
  for (const m of body.matchAll(FENCE)) {
    const lines = m[3].replace(/\n$/, "").split("\n");
    const language = m[2] || "text";
    out.push({
      kind: language.toLowerCase() === "mermaid" ? "diagram" : "code",
      title: language,
      metrics: { lines: lines.length },
      snippet: lines.slice(0, SNIPPET_LINES).join("\n") + (lines.length > SNIPPET_LINES ? "\n…" : ""),
    });
  }
  return out.slice(0, PREVIEW_LIMIT);
}

function webPreview(url: URL, href: string, label: string): LinkPreview {
  const host = url.hostname.replace(/^www\./, "");
  if (host === "github.com") {
    const [owner, repo, section, number] = url.pathname.split("/").filter(Boolean);
    if (owner && repo) {
      const what = section === "issues" ? "issue" : section === "pull" ? "pull request" : section === "commit" ? "commit" : "repository";
      const suffix =
        number && (section === "issues" || section === "pull")
          ? ` #${number}`
          : section === "commit" && number
            ? ` @ ${number.slice(0, 7)}`
            : "";
      return {
        kind: "github",
        title: label || `${owner}/${repo}${suffix}`,
        url: href,
        subtitle: `GitHub ${what} · ${owner}/${repo}${suffix}`,
      };
    }
  }
  const path = url.pathname === "/" ? "" : url.pathname;
  return { kind: "link", title: label || `${host}${path}`, url: href, subtitle: host };
}
