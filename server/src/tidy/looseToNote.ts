// A loose markdown file as a library note: front matter added (members it already has are kept),
// the title from its first heading or its file name; the text itself is not touched.
import YAML from "yaml";
import { splitFrontMatter } from "../notes/noteDocument";
import { isNoteType } from "../notes/noteTypes";

function firstParagraph(body: string): string {
  const out: string[] = [];
  for (const line of body.split(/\r?\n/)) {
    if (line.trim() === "") {
      if (out.length) break;
      continue;
    }
    if (/^(#|[-*+]\s|\d{1,9}[.)]\s|```|>|\|)/.test(line)) {
      if (out.length) break;
      continue;
    }
    out.push(line.trim());
  }
  return out.join(" ");
}

export function looseToNote(content: string, fileName: string, id: string, created: string, updated: string): string {
  const { fm, body } = splitFrontMatter(content);
  let existing: Record<string, unknown> = {};
  if (fm !== null) {
    try {
      const parsed: unknown = YAML.parse(fm, { schema: "core" });
      if (parsed && typeof parsed === "object" && !Array.isArray(parsed)) existing = parsed as Record<string, unknown>;
    } catch {
      // Unreadable front matter stays in the text below ours.
    }
  }
  const text = fm !== null && Object.keys(existing).length === 0 ? content : body;
  const heading = /^#\s+(.+?)\s*#*\s*$/m.exec(text)?.[1];
  const str = (v: unknown) => (typeof v === "string" && v.trim() ? v.trim() : undefined);
  const fields: Record<string, unknown> = {
    id,
    type: isNoteType(existing.type) ? existing.type : "log",
    project: "library",
    title: str(existing.title) ?? heading ?? fileName.replace(/\.md$/i, ""),
    conclusion: str(existing.conclusion) ?? firstParagraph(text),
    status: str(existing.status) ?? "active",
    created: str(existing.created) ?? created,
    updated,
    by: str(existing.by) ?? "human",
  };
  for (const [k, v] of Object.entries(existing)) if (!(k in fields)) fields[k] = v;
  return `---\n${YAML.stringify(fields, { lineWidth: 0 })}---\n${text}`;
}
