// Which notes are recall cards, and the question on a card's front.
import type { IndexedNote } from "../index/indexEntries";

/** New cards a day brings in at most, so a large vault does not start with thousands due. */
export const NEW_CARDS_PER_DAY = 20;

/** A note with a conclusion, neither a to-do nor archived nor superseded (by status or by a newer note). */
export function isCard(note: IndexedNote, supersededIds: ReadonlySet<string>): boolean {
  return notCardReason(note, supersededIds) === null;
}

/** Why a note is not a card, for an error a person can act on; null when it is one. */
export function notCardReason(note: IndexedNote, supersededIds: ReadonlySet<string>): string | null {
  // A to-do is something to do, not something to remember.
  if (note.type === "todo") return `Note ${note.id} is a to-do; to-dos are closed when done, not reviewed as cards.`;
  if (note.archived) return `Note ${note.id} is in the archived project "${note.project}"; archived notes are not reviewed.`;
  if (note.status === "superseded" || supersededIds.has(note.id))
    return `Note ${note.id} is superseded by a newer note; review that one instead.`;
  if (note.conclusion.trim() === "") return `Note ${note.id} has no conclusion yet; add one to review it as a card.`;
  return null;
}

const HAN = /\p{Script=Han}/u;

/** The card's front: the note's cue, else a question made from its title in the title's language. */
export function cardPrompt(note: Pick<IndexedNote, "cue" | "title" | "type">): string {
  const cue = note.cue?.trim();
  if (cue) return cue;
  const title = note.title.trim();
  if (HAN.test(title)) {
    if (note.type === "decision") return `关于「${title}」，当时做了什么决定？`;
    if (note.type === "bug") return `「${title}」的原因是什么，怎么解决的？`;
    return `「${title}」的结论是什么？`;
  }
  if (note.type === "decision") return `What was decided about "${title}"?`;
  if (note.type === "bug") return `What caused "${title}", and what fixed it?`;
  return `What is the conclusion of "${title}"?`;
}
