// The index's notes by vault path and by id. An id merged into another note leads to the note
// that took it in; a live note wins an id clash over an archived copy.
import { parseNote } from "../notes/noteDocument";
import { sha256 } from "../vault/atomic";
import type { IndexedNote } from "./indexEntries";

/** The note in `buf`, as the index keeps it; null when the file is no note. */
export function toIndexedNote(rel: string, project: string, archived: boolean, buf: Buffer, mtimeMs: number): IndexedNote | null {
  const parsed = parseNote(buf.toString("utf8"));
  if (!parsed) return null;
  // Extended in place: copying ten thousand notes at start costs more than it looks.
  const note = parsed as IndexedNote;
  note.relPath = rel;
  note.project = project;
  note.archived = archived;
  note.hash = sha256(buf);
  note.mtimeMs = mtimeMs;
  note.size = buf.length;
  note.updatedMs = Date.parse(parsed.updated || parsed.created);
  return note;
}

export class NoteTable {
  private byPath = new Map<string, IndexedNote>();
  private pathById = new Map<string, string>();
  /** Ids of notes merged away, to the path of the note that took them in. */
  private mergedInto = new Map<string, string>();

  get size(): number {
    return this.byPath.size;
  }

  put(rel: string, note: IndexedNote): void {
    this.byPath.set(rel, note);
    const holder = this.pathById.get(note.id);
    if (!holder || !this.byPath.has(holder) || this.byPath.get(holder)?.archived) this.pathById.set(note.id, rel);
    for (const id of note.mergedFrom ?? []) this.mergedInto.set(id, rel);
  }

  /** Takes the note at `rel` out; answers it, or null when there was none. */
  remove(rel: string): IndexedNote | null {
    const previous = this.byPath.get(rel);
    if (!previous) return null;
    if (this.pathById.get(previous.id) === rel) this.pathById.delete(previous.id);
    for (const id of previous.mergedFrom ?? []) if (this.mergedInto.get(id) === rel) this.mergedInto.delete(id);
    this.byPath.delete(rel);
    return previous;
  }

  atPath(rel: string): IndexedNote | undefined {
    return this.byPath.get(rel);
  }

  withId(id: string): IndexedNote | undefined {
    const rel = this.pathById.get(id);
    return rel ? this.byPath.get(rel) : undefined;
  }

  /** The note with this id or, for an id merged into another note, that note. */
  resolve(id: string): IndexedNote | undefined {
    const own = this.withId(id);
    if (own) return own;
    const rel = this.mergedInto.get(id);
    return rel ? this.byPath.get(rel) : undefined;
  }

  notes(): IterableIterator<IndexedNote> {
    return this.byPath.values();
  }

  paths(): IterableIterator<string> {
    return this.byPath.keys();
  }
}
