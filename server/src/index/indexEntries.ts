// What the vault index holds (notes, project folders) and the changes it announces. Types only,
// so that the index, its start-up cache and every reader can share them without importing each other.
import type { JournalEntry } from "../journal/journalLine";
import type { ParsedNote } from "../notes/noteDocument";
import type { Proposal } from "../proposals/proposal";

export interface IndexedNote extends ParsedNote {
  relPath: string;
  /** Project folder it lives in ("library" for the library); wins over the front matter's. */
  project: string;
  archived: boolean;
  hash: string;
  mtimeMs: number;
  size: number;
  /** `updated` (else `created`) as epoch milliseconds; NaN when unreadable. */
  updatedMs: number;
}

export interface ProjectInfo {
  name: string;
  /** Modification time of _index.md (0 when missing). */
  indexMtimeMs: number;
  /** The index document's text, kept for the project home's header. */
  indexContent: string | null;
}

export type IndexChange =
  | { kind: "note"; relPath: string; note: IndexedNote | null; previous: IndexedNote | null }
  | { kind: "journal"; relPath: string; date: string; entries: JournalEntry[] }
  | { kind: "project"; name: string; info: ProjectInfo | null }
  | { kind: "proposal"; id: string; proposal: Proposal | null };

export type IndexListener = (change: IndexChange) => void;
