// Agent sessions: one MCP connection, or the command-line calls that share a session id. Every
// commit of a session carries its id, so Today shows a receipt per session and can undo it whole.

/** A note a session wrote. */
export interface SessionNote {
  id: string;
  title: string;
  relPath: string;
}

/** A proposal a session made. */
export interface SessionProposal {
  id: string;
  summary: string;
}

/** What one session did, from its commits. */
export interface SessionReceipt {
  id: string;
  /** The agent's name (the commits' author). */
  agent: string;
  /** Times of its first and last commit, ISO 8601 with offset. */
  start: string;
  end: string;
  commits: number;
  /** Notes it created. */
  notes: SessionNote[];
  /** Other notes it changed (a superseded mark, a to-do closed). */
  changedNotes: number;
  /** Journal lines it added. */
  journalLines: number;
  proposals: SessionProposal[];
  /** Set once the session was undone: the time of the undo commit. */
  undoneAt?: string;
}

/** Answer of GET /api/sessions?date=YYYY-MM-DD: the sessions with a commit that day, newest first. */
export interface SessionList {
  date: string;
  sessions: SessionReceipt[];
}

/** The day's sessions, as the Today record carries them beside its other lists. */
export interface TodaySessions {
  sessions?: SessionReceipt[];
}

/** A file the undo left as it is because someone changed it after the session. */
export interface SessionFileKept {
  path: string;
  /** Where the file's text without the session's changes was saved, when there is one. */
  draft?: string;
  reason: string;
}

/** Answer of POST /api/sessions/:id/undo. */
export interface SessionUndone {
  ok: true;
  id: string;
  /** Files back as they were before the session (removed when the session made them). */
  restored: string[];
  /** Files edited by someone else since; their later version stays on disk. */
  kept: SessionFileKept[];
  /** The undo commit. */
  commit: string;
}
