// What the text before the caret means for completion and for the save delay.

const TRIGGER_WINDOW = 40;
const OPEN_NOTE_LINK = /\[\[([^[\]\n]*)$/;

export interface NoteLinkTrigger {
  query: string;
  /** Position of the "[[" in the whole text. */
  start: number;
}

export function findNoteLinkTrigger(text: string, caret: number): NoteLinkTrigger | null {
  const windowStart = Math.max(0, caret - TRIGGER_WINDOW);
  const before = text.slice(windowStart, caret);
  const match = OPEN_NOTE_LINK.exec(before);
  if (!match) return null;
  return { query: match[1], start: windowStart + match.index };
}

/** True while the caret sits after an opening diagram fence that has not been closed yet. */
export function isInsideUnfinishedDiagram(textBeforeCaret: string): boolean {
  const opening = textBeforeCaret.indexOf("```mermaid");
  if (opening < 0) return false;
  return !textBeforeCaret.includes("```", opening + "```mermaid".length);
}

export const TEXT_SAVE_DELAY_MS = 300;
export const DIAGRAM_TEXT_SAVE_DELAY_MS = 900;

export function textSaveDelay(text: string, caret: number): number {
  return isInsideUnfinishedDiagram(text.slice(0, caret)) ? DIAGRAM_TEXT_SAVE_DELAY_MS : TEXT_SAVE_DELAY_MS;
}
