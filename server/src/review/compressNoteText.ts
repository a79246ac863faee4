// Shortens a note to its essentials: the title, the conclusion and at most three key points,
// each on one line. Front matter keeps every member it had; the note is marked reviewed.
import { parseNote, patchFrontMatter, splitFrontMatter } from "../notes/noteDocument";

export const MAX_KEY_POINTS = 3;
export const MAX_POINT_LENGTH = 200;

function shorten(text: string): string {
  const line = text.replace(/\s+/g, " ").trim();
  if ([...line].length <= MAX_POINT_LENGTH) return line;
  return (
    [...line]
      .slice(0, MAX_POINT_LENGTH - 1)
      .join("")
      .trimEnd() + "…"
  );
}

/** The body's own list items first; a note without a list gives its first paragraphs. */
export function keyPointsOf(body: string, title: string, conclusion: string): string[] {
  const items: string[] = [];
  const paragraphs: string[] = [];
  let inFence = false;
  for (const raw of body.split("\n")) {
    const line = raw.trim();
    if (/^(```|~~~)/.test(line)) {
      inFence = !inFence;
      continue;
    }
    if (inFence || line === "" || line.startsWith("#")) continue;
    const item = /^(?:[-*+]|\d+[.)])\s+(.*\S)/.exec(line);
    if (item && raw.search(/\S/) < 2) items.push(item[1]);
    else if (!item && line !== conclusion.trim() && line !== title.trim()) paragraphs.push(line);
  }
  const points = items.length > 0 ? items : paragraphs;
  return points.map(shorten).filter(Boolean).slice(0, MAX_KEY_POINTS);
}

export interface CompressResult {
  content: string;
  keyPoints: string[];
}

/** The compressed document, or null when the text is not a note. */
export function compressNoteText(content: string, updated: string): CompressResult | null {
  const note = parseNote(content);
  if (!note) return null;
  const keyPoints = keyPointsOf(splitFrontMatter(content).body, note.title, note.conclusion);
  const head = patchFrontMatter(content, { reviewed: true, updated });
  const { fm } = splitFrontMatter(head);
  let body = `# ${note.title}\n\n${note.conclusion.trim()}\n`;
  if (keyPoints.length) body += `\n${keyPoints.map((p) => `- ${p}`).join("\n")}\n`;
  return { content: `---\n${fm}---\n${body}`, keyPoints };
}
