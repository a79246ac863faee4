// The brief an agent reads when its session starts: where the project stands, what was decided
// lately, which notes no longer hold, and what is still open. Kept to a few hundred words so it
// costs little context; everything else the agent can search for.
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { notFound } from "../errors";
import type { IndexedNote } from "../index/indexEntries";
import { projectHeader } from "../projects/projectIndexDoc";
import type { StaleMarks } from "./staleNotes";

/** The whole brief stays within this many words (a Chinese word counts as one). */
export const BRIEF_WORD_CAP = 400;
/** The project's status header takes at most this many of them. */
const STATUS_WORD_CAP = 120;
const ITEMS_PER_SECTION = 5;
const MORE = "\n… more in the vault: use the search tool.";

const segmenter = new Intl.Segmenter(undefined, { granularity: "word" });

export function countWords(text: string): number {
  let n = 0;
  for (const s of segmenter.segment(text)) if (s.isWordLike) n++;
  return n;
}

/** The first `cap` words of `text`, with an ellipsis when something was cut. */
function clipWords(text: string, cap: number): string {
  let n = 0;
  for (const s of segmenter.segment(text)) {
    if (s.isWordLike && ++n > cap) return `${text.slice(0, s.index).trimEnd()} …`;
  }
  return text;
}

const newest = (a: IndexedNote, b: IndexedNote) => (a.updatedMs < b.updatedMs ? 1 : a.updatedMs > b.updatedMs ? -1 : a.id < b.id ? 1 : -1);

function item(n: IndexedNote, stale?: StaleMarks): string {
  const who = n.by && n.by !== "human" ? `, by ${n.by}` : "";
  const conclusion = n.conclusion ? ` — ${n.conclusion}` : "";
  const mark = stale?.has(n.id) ? " ⚠ may be stale" : "";
  return `- [[${n.id}]] ${n.title}${conclusion} (${(n.updated || n.created).slice(0, 10)}${who})${mark}`;
}

export interface BriefOptions {
  /** The word budget of the whole brief (BRIEF_WORD_CAP when absent). */
  words?: number;
  /** Notes whose code moved on, with why; marked, and listed in a section of their own. */
  stale?: StaleMarks;
  /** What others wrote since the reading agent's last session; first when it has lines. */
  since?: { title: string; lines: string[] };
}

function statusOf(ctx: VaultAccess, project: string, cap = STATUS_WORD_CAP): string {
  const content = ctx.index.project(project)?.indexContent;
  if (!content) return "";
  // The index's own title repeats the project name; the lines under it are the status.
  const header = projectHeader(content)
    .replace(/^#\s+.*\n*/, "")
    .trim();
  return clipWords(header, cap);
}

/** The brief of one project, or of every live project when `project` is absent. */
export function projectBrief(ctx: VaultAccess, project?: string, options: BriefOptions = {}): string {
  const budget = options.words ?? BRIEF_WORD_CAP;
  const stale = options.stale;
  if (project !== undefined && project !== "library" && !ctx.index.project(project)) {
    throw notFound("unknown project", `There is no project "${project}" in the vault at ${ctx.vault}.`);
  }
  const notes = ctx.index.listNotes().filter((n) => !n.archived && (project === undefined || n.project === project));
  const live = notes.filter((n) => n.status !== "superseded");
  const replacedBy = new Map<string, string>();
  for (const n of notes) if (n.supersedes) replacedBy.set(n.supersedes, n.id);

  const sections: Array<{ title: string; lines: string[] }> = [];
  if (options.since?.lines.length) sections.push(options.since);
  if (project !== undefined) {
    const status = statusOf(ctx, project, Math.min(STATUS_WORD_CAP, Math.floor(budget / 3)));
    if (status) sections.push({ title: "Status", lines: [status] });
  } else {
    const lines = ctx.index.projects().map((p) => {
      const first = statusOf(ctx, p)
        .split("\n")
        .find((l) => l.trim() !== "");
      return first ? `- ${p}: ${clipWords(first, 25)}` : `- ${p}`;
    });
    if (lines.length) sections.push({ title: "Projects", lines });
  }
  sections.push({
    title: "Newest decisions",
    lines: live
      .filter((n) => n.type === "decision")
      .sort(newest)
      .slice(0, ITEMS_PER_SECTION)
      .map((n) => item(n, stale)),
  });
  if (stale?.size) {
    sections.push({
      title: "May be stale — the code they name moved on; check before relying on them",
      lines: live
        .filter((n) => stale.has(n.id))
        .sort(newest)
        .slice(0, ITEMS_PER_SECTION)
        .map((n) => `- [[${n.id}]] ${n.title}: ${stale.get(n.id)!.join("; ")}`),
    });
  }
  sections.push({
    title: "Superseded — do not rely on these",
    lines: notes
      .filter((n) => n.status === "superseded")
      .sort(newest)
      .slice(0, ITEMS_PER_SECTION)
      .map((n) => `- [[${n.id}]] ${n.title}${replacedBy.has(n.id) ? ` → replaced by [[${replacedBy.get(n.id)}]]` : ""}`),
  });
  sections.push({
    title: "Open to-dos",
    lines: live
      .filter((n) => n.type === "todo" && n.status !== "done")
      .sort(newest)
      .slice(0, ITEMS_PER_SECTION)
      .map((n) => item(n, stale)),
  });

  const heading = project === undefined ? "# Sorvanta vault — all projects" : `# Sorvanta vault — project "${project}"`;
  const out = [
    heading,
    `Vault: ${ctx.vault}. Search it and write to it with the sorvanta tools; propose changes to a person's documents instead of editing them.`,
  ];
  // Room is kept for the closing line that says something was left out.
  const limit = budget - countWords(MORE);
  let words = countWords(out.join("\n"));
  let cut = false;
  for (const section of sections) {
    if (!section.lines.length) continue;
    const title = `\n## ${section.title}`;
    if (words + countWords(title) + countWords(section.lines[0]) > limit) {
      cut = true;
      break;
    }
    out.push(title);
    words += countWords(title);
    for (const line of section.lines) {
      const n = countWords(line);
      if (words + n > limit) {
        cut = true;
        break;
      }
      out.push(line);
      words += n;
    }
    if (cut) break;
  }
  if (cut) out.push(MORE);
  if (out.length === 2) out.push("\nNothing recorded yet: log conclusions and write a note for each decision or fixed bug.");
  return `${out.join("\n")}\n`;
}
