// Agents' proposals as the Today page lists them, shows them and decides on them.
import type { UndoRecord } from "./undoRecords";

export interface ProposalSummary {
  /** p + YYYYMMDD + "-" + 6 hex digits. */
  id: string;
  summary: string;
  author: string;
  kind: "edit" | "delete";
  /** Vault path of the target document. */
  path: string;
  reason: string;
  created: string;
}

/** Answer of GET /api/proposals/{id}: what approving the proposal would change. */
export interface ProposalDetail extends ProposalSummary {
  /** The document as it is now; null when it does not exist (an edit that creates it). */
  current: string | null;
  /** The proposed full text of an edit; null for a deletion. */
  proposed: string | null;
  /** The document changed since the proposal was made, so approving it is refused (409). */
  stale: boolean;
}

/** Body of POST /api/proposals/{id}. */
export interface ProposalDecision {
  action: "approve" | "reject";
}

/** Answer of POST /api/proposals/{id}. */
export interface ProposalDecided {
  ok: true;
  applied: boolean;
  /** An approval's target document. */
  path?: string;
  kind?: "edit" | "delete";
  /** An approved deletion: where the document now lies in the trash. */
  trashPath?: string;
  /** An approval: what takes it back (POST /api/undo). */
  undo?: UndoRecord;
}
