// The chores the model does: what each asks, and how its answer becomes a proposed document.
// Every result is a proposal the user approves on Today; nothing is written into a note directly.
import { CONCLUSION_MAX } from "../notes/noteService";
import { patchFrontMatter, splitFrontMatter, type ParsedNote } from "../notes/noteDocument";
import type { TaskKind } from "./queueFile";

export interface TaskPrompt {
  system: string;
  user: string;
  reason: string;
}

/** Which chore a note needs, if any: a recall question when it has none, else a tighter conclusion. */
export function noteTasks(note: Pick<ParsedNote, "cue" | "conclusion" | "status">): TaskKind[] {
  if (note.status === "superseded") return [];
  const kinds: TaskKind[] = [];
  if (!note.cue) kinds.push("cue");
  if ([...note.conclusion].length > CONCLUSION_MAX) kinds.push("conclusion");
  return kinds;
}

const WEEKLY = /^work\/[^/]*weekly[^/]*\.md$/i;
const SUMMARY_HEADING = /^##\s+(summary|总结|摘要)\s*$/im;

export function needsWeeklySummary(rel: string, content: string): boolean {
  return WEEKLY.test(rel) && !SUMMARY_HEADING.test(content);
}

function noteText(note: Pick<ParsedNote, "title" | "conclusion" | "bullets">): string {
  const points = note.bullets.length ? `\nKey points:\n${note.bullets.map((b) => `- ${b}`).join("\n")}` : "";
  return `Title: ${note.title}\nConclusion: ${note.conclusion}${points}`;
}

export function taskPrompt(kind: TaskKind, content: string, note: ParsedNote | null): TaskPrompt {
  switch (kind) {
    case "cue":
      return {
        system:
          "You write recall questions for a personal notebook. Reply with one question only, on one line, at most 120 characters, in the language of the note. The note's conclusion must be the answer.",
        user: noteText(note!),
        reason: "a recall question (cue) for a note without one",
      };
    case "conclusion":
      return {
        system: `You tighten the conclusion of a note. Reply with the new conclusion only: one sentence, at most ${CONCLUSION_MAX} characters, same language, same facts.`,
        user: noteText(note!),
        reason: `a conclusion within ${CONCLUSION_MAX} characters`,
      };
    case "weekly-summary":
      return {
        system: "You summarise a weekly work report. Reply with one paragraph of at most 80 words, plain text, in the report's language.",
        user: splitFrontMatter(content).body.slice(0, 12_000),
        reason: "a one-paragraph summary for the weekly report",
      };
  }
}

/** The model's reply as one clean line: no quotes or list marker around it. */
function cleanLine(reply: string): string {
  const line =
    reply
      .split(/\r?\n/)
      .map((l) => l.trim())
      .find((l) => l !== "") ?? "";
  return line
    .replace(/^[-*>\s]+/, "")
    .replace(/^["'“「](.*)["'”」]$/, "$1")
    .trim();
}

export class UnusableReply extends Error {}

/** The proposed content of the document, from the model's reply. */
export function applyReply(kind: TaskKind, content: string, note: ParsedNote | null, reply: string): string {
  if (kind === "cue") {
    const cue = cleanLine(reply);
    if (cue === "" || [...cue].length > 200) throw new UnusableReply("The model's question is empty or longer than 200 characters.");
    return patchFrontMatter(content, { cue });
  }
  if (kind === "conclusion") {
    const conclusion = cleanLine(reply);
    if (conclusion === "" || [...conclusion].length > CONCLUSION_MAX)
      throw new UnusableReply(`The model's conclusion is empty or still longer than ${CONCLUSION_MAX} characters.`);
    const patched = patchFrontMatter(content, { conclusion });
    const { fm, body } = splitFrontMatter(patched);
    const old = note!.conclusion;
    return body.includes(old) ? `---\n${fm}---\n${body.replace(old, conclusion)}` : patched;
  }
  const paragraph = reply.replace(/\s*\n\s*/g, " ").trim();
  if (paragraph === "") throw new UnusableReply("The model's summary is empty.");
  const { fm, body } = splitFrontMatter(content);
  const lines = body.split("\n");
  const heading = lines.findIndex((l) => /^#\s/.test(l));
  const at = heading + 1;
  const summary = ["", "## Summary", "", paragraph, ""];
  lines.splice(at, lines[at] === "" ? 1 : 0, ...summary);
  return (fm === null ? "" : `---\n${fm}---\n`) + lines.join("\n");
}
