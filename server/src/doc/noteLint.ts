// A few house rules for notes: short title, one conclusion, a handful of key points, live links.
// Issues are advice shown beside the document; they never block a save.

import { splitFrontMatter } from "../notes/noteDocument";
import { BULLETS_MAX, CONCLUSION_MAX, TITLE_MAX } from "../notes/noteService";
import { charCount } from "../vault/textRules";
import YAML from "yaml";
import type { LintIssue, LintResult } from "@sorvanta/contract/documentRecords";
export type { LintIssue, LintResult };

/** The rules, numbered as the UI shows them ("R1: …"). */
export const LINT_RULES = {
  missingConclusion: "1",
  titleTooLong: "2",
  conclusionTooLong: "3",
  tooManyKeyPoints: "4",
  brokenNoteLink: "5",
  missingTitle: "6",
} as const;

const NOTE_LINK = /\[\[(\d{8}-[0-9a-f]{4,8})\]\]/gi;

export function noteLinks(text: string): string[] {
  return [...new Set([...text.matchAll(NOTE_LINK)].map((m) => m[1].toLowerCase()))];
}

export function lintNote(content: string, noteExists: (id: string) => boolean): LintResult {
  const issues: LintIssue[] = [];
  const { fm, body } = splitFrontMatter(content);
  let fields: Record<string, unknown> = {};
  try {
    const parsed: unknown = fm === null ? null : YAML.parse(fm, { schema: "core" });
    if (parsed && typeof parsed === "object") fields = parsed as Record<string, unknown>;
  } catch {
    // Unreadable front matter is reported as a warning by the document record.
  }
  const lines = body.split(/\r?\n/);
  const headingLine = lines.find((l) => /^#\s+\S/.test(l));
  const title = String(fields.title ?? "").trim() || headingLine?.replace(/^#\s+/, "").trim() || "";
  const conclusion = String(fields.conclusion ?? "").trim() || firstParagraph(lines);
  const keyPoints = lines.filter((l) => /^[-*+]\s+\S/.test(l) || /^\d{1,9}[.)]\s+\S/.test(l)).length;

  // The heading is what the person edits; the front matter's title is what lists show. Both count.
  const longest = [title, headingLine?.replace(/^#\s+/, "").trim() ?? ""].reduce((a, b) => (charCount(b) > charCount(a) ? b : a));
  if (!title) issues.push({ rule: LINT_RULES.missingTitle, msg: "The note has no title; start it with '# ' and a short title." });
  else if (charCount(longest) > TITLE_MAX) {
    issues.push({ rule: LINT_RULES.titleTooLong, msg: `The title has ${charCount(longest)} characters; keep it within ${TITLE_MAX}.` });
  }
  // A to-do may be its title alone.
  if (!conclusion && fields.type !== "todo")
    issues.push({ rule: LINT_RULES.missingConclusion, msg: "The note has no conclusion; say in one sentence what you found or decided." });
  else if (charCount(conclusion) > CONCLUSION_MAX) {
    issues.push({
      rule: LINT_RULES.conclusionTooLong,
      msg: `The conclusion has ${charCount(conclusion)} characters; keep it within ${CONCLUSION_MAX}.`,
    });
  }
  if (keyPoints > BULLETS_MAX) {
    issues.push({
      rule: LINT_RULES.tooManyKeyPoints,
      msg: `The note has ${keyPoints} key points; keep at most ${BULLETS_MAX}, or split it.`,
    });
  }
  for (const id of noteLinks(body)) {
    if (!noteExists(id)) issues.push({ rule: LINT_RULES.brokenNoteLink, msg: `[[${id}]] links to no note in this vault.` });
  }
  return { ok: issues.length === 0, issues };
}

/** The first paragraph after the title heading: where a note states its conclusion. */
function firstParagraph(lines: string[]): string {
  const start = lines.findIndex((l) => /^#\s/.test(l));
  const out: string[] = [];
  for (const line of lines.slice(start + 1)) {
    if (line.trim() === "") {
      if (out.length) break;
      continue;
    }
    if (/^(#|[-*+]\s|\d{1,9}[.)]\s|```|>)/.test(line)) break;
    out.push(line.trim());
  }
  return out.join(" ");
}
