// The insights page: evolution chains, the weekly report and the vault's hygiene.
import type { UndoRecord } from "./undoRecords";

export interface ChainStep {
  id: string;
  created: string;
  isCurrentHead: boolean;
  title: string;
  conclusion: string;
  project: string;
}

export interface Chain {
  headId: string;
  steps: ChainStep[];
}

/** A supersedes cycle found in the notes, with the link that was ignored to break it. */
export interface SupersedesCycle {
  ids: string[];
  ignoredLink: { from: string; to: string };
}

/** Answer of GET /api/evolution: every chain of two steps or more. */
export interface EvolutionAnswer {
  chains: Chain[];
  cycles: SupersedesCycle[];
}

/** Answer of GET /api/evolution?id=…: the note's chain (absent when the note is in none). */
export interface NoteEvolution {
  chain?: Chain;
  cycles: SupersedesCycle[];
}

/** Answer of GET /api/reports/weekly, and of POST with saveToWork (then with `savedPath`). */
export interface WeeklyReport {
  /** The ISO week, e.g. 2025-W12. */
  week: string;
  from: string;
  to: string;
  markdown: string;
  savedPath?: string;
  /** After a save over a report edited by hand: where the edited copy was kept (a draft). */
  editedCopyPath?: string;
}

/** Body of POST /api/reports/weekly. */
export interface WeeklyReportBody {
  saveToWork?: boolean;
}

export interface NoteRef {
  id: string;
  title: string;
  project: string;
}

/** Two live notes that read alike (score from 0 to 1), offered for merging. */
export interface DuplicateFinding {
  noteA: NoteRef;
  noteB: NoteRef;
  score: number;
}

export interface StaleTodo {
  id: string;
  project: string;
  title: string;
  ageDays: number;
}

export interface OrphanAsset {
  path: string;
  size: number;
}

/** Answer of GET /api/cleanup. */
export interface CleanupFindings {
  duplicates: DuplicateFinding[];
  staleTodos: StaleTodo[];
  orphanAssets: OrphanAsset[];
  rules: { duplicateThreshold: number; staleTodoDays: number };
}

/** Answer of POST /api/cleanup/orphan-assets. */
export interface OrphansRemoved {
  removed: string[];
  trashPaths: string[];
  /** Moves the images back (POST /api/undo); absent when nothing was removed. */
  undo?: UndoRecord;
}

/** Body of POST /api/cleanup/merge. */
export interface MergeBody {
  keepId: string;
  dropId: string;
}

/** Answer of POST /api/cleanup/merge: the kept note took in the dropped one's key points. */
export interface MergeAnswer {
  ok: true;
  keptId: string;
  droppedId: string;
  addedPoints: string[];
  trashPath: string;
  /** The commit that holds the merge. */
  commit: string;
  /** Puts both notes back as they were (POST /api/undo). */
  undo: UndoRecord;
}
