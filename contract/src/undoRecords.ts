// Undo: an action that moves, rewrites or removes vault files answers with what puts them back.
// The record goes back unchanged in POST /api/undo; the server refuses it when a file changed since.

/** Where the bytes a file had before the action are kept. */
export type EarlierBytes =
  /** Moved into the trash folder: the file there is the earlier file. */
  | { kind: "trash"; path: string }
  /** Kept as a git object (`git cat-file blob <id>`). */
  | { kind: "blob"; id: string }
  /** The file did not exist before the action. */
  | { kind: "none" };

/** One file an action changed. */
export interface UndoFile {
  /** Its vault path. */
  path: string;
  before: EarlierBytes;
  /** SHA-256 of the earlier bytes; null when there were none. */
  beforeHash: string | null;
  /** SHA-256 of the file right after the action; null when the action removed it. */
  afterHash: string | null;
  /** An append-only file (a journal): lines appended after the action are kept behind the earlier bytes. */
  appendsKeptAfter?: number;
}

/** What undoes one action; part of the action's answer. */
export interface UndoRecord {
  /** What was done, in words, e.g. "Deleted note 20251213-a1b2c3". */
  action: string;
  files: UndoFile[];
}

/** Body of POST /api/undo. */
export interface UndoBody {
  undo: UndoRecord;
}

/** Answer of POST /api/undo: the vault paths that have their earlier bytes again. */
export interface UndoDone {
  ok: true;
  restored: string[];
}

/** Answer of GET /api/deleted-notes/{id}: a note that was deleted, as the trash or git still holds it. */
export interface DeletedNoteFound {
  id: string;
  title: string;
  /** Where the note lived. */
  relPath: string;
  /** Where its bytes are now: the trash, or the git commit before the one that removed it. */
  from: "trash" | "git";
}

/** Answer of POST /api/deleted-notes/{id}/restore. */
export interface RestoredNote {
  ok: true;
  id: string;
  relPath: string;
  undo: UndoRecord;
}
