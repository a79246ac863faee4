// Journal lines as they cross HTTP.
import type { UndoRecord } from "./undoRecords";

export interface JournalEntry {
  /** HH:MM, local time. */
  time: string;
  symbol: string;
  project: string;
  text: string;
  /** Id of the note the line links. */
  link?: string;
  /** "human" or the writing agent's name. */
  author: string;
  /** YYYY-MM-DD, the journal day. */
  date: string;
  /** The line exactly as in the file; DELETE /api/journal names a line by it. */
  raw: string;
}

/** Body of POST /api/journal (the quick bar). */
export interface JournalLineBody {
  text: string;
  /** A journal symbol; picked from the words when left out. */
  symbol?: string | null;
  /** "inbox" when left out. */
  project?: string;
}

/** Answer of POST /api/journal (201). A to-do line also wrote a note, which `entry.link` names. */
export interface LoggedLine {
  ok: true;
  entry: JournalEntry;
}

/** Body of DELETE /api/journal: the line as received. */
export interface JournalLineRef {
  date: string;
  raw: string;
}

/** Answer of DELETE /api/journal. */
export interface DeletedLine {
  ok: true;
  /** Puts the line back where it was (POST /api/undo). */
  undo: UndoRecord;
}
