// Git sync as the settings page shows and drives it.

export interface RecentCommit {
  hash: string;
  subject: string;
  author: string;
}

/** Why a sync or the background fetch failed, in words a person can act on. */
export interface SyncProblem {
  /** What went wrong, e.g. "The remote cannot be reached". */
  error: string;
  /** What to do about it. */
  hint: string;
  /** Git's own words, the remote's address and any credentials replaced; shown on request. */
  details: string;
}

/** Branch, commits ahead of and behind the remote, paths in conflict and the recent commits. */
export interface SyncState {
  /** The saved remote with any password removed; "" when none. */
  remoteUrl: string;
  branch: string;
  ahead: number;
  behind: number;
  conflicts: string[];
  recentCommits: RecentCommit[];
  /** The last sync's or background fetch's failure; null once one succeeds or the remote changes. */
  problem: SyncProblem | null;
}

/** Body of POST /api/sync/remote; "" removes the remote. */
export interface RemoteBody {
  remoteUrl: string;
}

/** Answer of POST /api/sync/remote. */
export interface RemoteSaved {
  ok: true;
  remoteUrl: string;
}

/** Answer of POST /api/sync/run. */
export interface SyncResult {
  synced: boolean;
  /** Why it did not sync, or what it did ("already up to date"). */
  reason: string;
  pushError: string;
  /** Commits taken from the remote and sent to it by this sync. */
  pulled: number;
  pushed: number;
  /** Set when the sync failed (not for open conflicts or a vault without a remote). */
  problem: SyncProblem | null;
}

/** Body of POST /api/sync/resolve-conflict. */
export interface ResolveConflictBody {
  path: string;
  resolution: "keep_local" | "use_remote";
}

/** Answer of POST /api/sync/resolve-conflict. */
export interface ConflictResolved {
  ok: true;
  path: string;
  /** Where the side not chosen was kept; null when that side had nothing to keep. */
  draftFile: string | null;
  /** Paths still in conflict. */
  remaining: string[];
}
