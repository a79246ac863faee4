// The first call the window makes (GET /api/bootstrap), and the model queue's waiting tasks.
import type { ProposalSummary } from "./proposalRecords";
import type { LlmSettings } from "./settingsRecords";
import type { SyncState } from "./syncRecords";

export type QueueTaskKind = "cue" | "conclusion" | "weekly-summary";

/** A chore waiting for the model channel; its result becomes a proposal. */
export interface QueueTask {
  /** kind + ":" + the vault path; one task per document and kind. */
  id: string;
  kind: QueueTaskKind;
  path: string;
  title: string;
  created: string;
  /** The last failure, kept until the task succeeds. */
  error?: string;
  attempts?: number;
}

/** Answer of POST /api/queue/run. */
export interface QueueRun {
  processed: number;
  failed: number;
  error?: string;
}

export interface Bootstrap {
  /** Live projects, inbox first. */
  projects: string[];
  proposals: ProposalSummary[];
  sync: SyncState;
  /** The server's working folder, offered when connecting a repository. */
  cwd: string;
  /** Always a record, so the settings page can fill in a channel that was never saved. */
  config: { llm: LlmSettings };
  /** The vault folder. */
  vault: string;
  queue: QueueTask[];
}
