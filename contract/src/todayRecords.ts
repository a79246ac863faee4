// The Today page's record (GET /api/today) and the documents it asks the user to confirm.
import type { JournalEntry } from "./journalRecords";
import type { NoteSummary } from "./noteRecords";
import type { ProposalSummary } from "./proposalRecords";

export interface ArchiveCandidate {
  project: string;
  inactiveDays: number;
}

/** A project index that notes (or code commits) have overtaken since it was last updated. */
export interface FreshnessItem {
  docPath: string;
  reason: string;
  dirtyCodeTouch: boolean;
  possiblyStale: boolean;
}

export interface TodayData {
  /** YYYY-MM-DD, the server's local day. */
  date: string;
  journals: JournalEntry[];
  proposals: ProposalSummary[];
  todayAgentNotes: NoteSummary[];
  weekly: {
    openTodos: NoteSummary[];
    recentNotes: NoteSummary[];
  };
  archiveCandidates: ArchiveCandidate[];
  docFreshness: FreshnessItem[];
}

/** Body of POST /api/docs/confirm-fresh. */
export interface ConfirmFreshBody {
  path: string;
}

/** Answer of POST /api/docs/confirm-fresh. */
export interface FreshConfirmed {
  path: string;
  confirmedAt: string;
}
