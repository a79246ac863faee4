// Notes as they cross HTTP: the summary lists show, the full record of GET /api/notes/{id} with
// what relates to it, and the bodies that create and change notes.
import type { UndoRecord } from "./undoRecords";

/** The short form of a note that lists show (Today, project home, …). */
export interface NoteSummary {
  id: string;
  /** Usually a NoteType; a hand-written note may carry another word. */
  type: string;
  project: string;
  title: string;
  conclusion: string;
  /** "active", "superseded" or "done". */
  status: string;
  /** ISO 8601 with offset. */
  created: string;
  updated: string;
  /** "human" or the writing agent's name. */
  by: string;
  reviewed: boolean;
  relPath: string;
  tags: string[];
}

/** A note named with its title, for a link that reads as the title. */
export interface TitledNote {
  id: string;
  title: string;
}

/** A note another one links, supersedes, reads like or is named in. */
export interface RelatedEntry {
  id: string;
  title: string;
  conclusion: string;
  relation: string;
}

export interface JournalMention {
  date: string;
  line: string;
}

export interface RelatedNotes {
  forwardLinks: RelatedEntry[];
  backlinks: RelatedEntry[];
  semanticSimilar: RelatedEntry[];
  journalMentions: JournalMention[];
}

/** A preview card of what a note points at: a web or GitHub link, a commit, a code snippet. */
export interface LinkPreview {
  kind: string;
  title: string;
  url?: string;
  subtitle?: string;
  metrics?: Record<string, string | number>;
  snippet?: string;
}

/** Answer of GET /api/notes/{id}. */
export interface NoteRecord extends NoteSummary {
  /** The note's vault path (the same as relPath). */
  file: string;
  bullets: string[];
  cue: string;
  supersedes: string | null;
  /** The newest note that supersedes this one; null while none does. */
  supersededBy: TitledNote | null;
  commit: string | null;
  archived: boolean;
  hash: string;
  /** Ids of notes merged into this one. */
  mergedFrom: string[];
  /** The id asked for, when it named a note merged into this one. */
  requestedId?: string;
  related: RelatedNotes;
  linkPreviews: LinkPreview[];
}

/** Body of POST /api/notes. */
export interface NewNoteBody {
  type: string;
  title: string;
  conclusion: string;
  /** "inbox" when left out; "library" for cross-project notes. */
  project?: string;
  bullets?: string[];
  cue?: string | null;
  /** A list, or one comma-separated text. */
  tags?: string[] | string | null;
  commit?: string | null;
  supersedes?: string | null;
}

/** Answer of POST /api/notes (201). */
export interface CreatedNote {
  id: string;
  relPath: string;
}

/** Body of PATCH /api/notes/{id}: at least one of the two. */
export interface NotePatchBody {
  reviewed?: boolean;
  status?: "active" | "superseded" | "done";
}

/** Answer of DELETE /api/notes/{id}. */
export interface DeletedNote {
  ok: true;
  /** Where the note went; it stays recoverable there and in git. */
  trashPath: string;
  /** Puts the note back (POST /api/undo). */
  undo: UndoRecord;
}

/** Answer of POST /api/notes/{id}/compress. */
export interface CompressAnswer {
  id: string;
  hash: string;
  keyPoints: string[];
  /** The commit whose version of the file still holds the full text. */
  fullTextCommit: string;
}

/** One completion of GET /api/autocomplete?q=… (after a typed "[["). */
export interface NoteSuggestion {
  id: string;
  title: string;
  project: string;
  insertText: string;
}
