// What the document sync talks to and what it tells: the server's document calls, a clock, the
// state of each save lane and the notices a person sees.
import type { TextSave, TreeSave } from "../documentApi";
import type { DocLint, DocumentRecord, SaveAnswer } from "../documentRecords";
import type { MindNode, ViewState } from "../mindNode";

export interface DocumentApi {
  fetchDocument(path: string): Promise<DocumentRecord>;
  putText(save: TextSave): Promise<SaveAnswer>;
  putTree(save: TreeSave): Promise<SaveAnswer>;
  putViewState(path: string, viewState: ViewState): Promise<unknown>;
}

/** The timers the sync runs on; tests pass one whose time they move by hand. */
export interface Clock {
  /** Runs `run` after `ms`; the returned function cancels it. */
  after(ms: number, run: () => void): () => void;
}

/** The page's own timers, looked up at each call so test doubles of them apply. */
export const browserClock: Clock = {
  after(ms, run) {
    const timer = setTimeout(run, ms);
    return () => clearTimeout(timer);
  },
};

/**
 * Where one pane's edits are: all on disk (or in a draft), typed and waiting for the pause, on
 * their way to the server, or not saved because a save failed and another try is scheduled.
 */
export type LaneStatus = "saved" | "unsaved" | "saving" | "retrying";

export type SyncNotice =
  | { kind: "saveFailed"; lane: "text" | "map"; error: unknown }
  | { kind: "loadFailed"; error: unknown }
  /** The disk version replaced the text on screen; `serverText` is the server's own words. */
  | { kind: "conflictReloaded"; serverText?: string }
  /** What was typed went to a draft file because the file changed underneath it. */
  | { kind: "draftKept"; serverText?: string };

export interface DocumentSnapshot {
  /** The document whose record is on screen; until a new load answers, the previous one. */
  shownPath: string | null;
  /** The note that record belongs to, if the view was opened for one. */
  shownNoteId: string | null;
  /** Counts records put on screen, so what hangs off a record can follow it. */
  recordSeq: number;
  content: string;
  layout: string;
  readonly: boolean;
  tree: MindNode | null;
  warnings: string[];
  lint: DocLint | null;
  draftFile: string | null;
  textStatus: LaneStatus;
  mapStatus: LaneStatus;
}

/** What a lane needs from the sync that owns it. */
export interface LaneHost {
  readonly api: DocumentApi;
  readonly clock: Clock;
  readonly viewId: string;
  notify(notice: SyncNotice): void;
}
