// Records the web UI reads from the local server. Only the fields the UI uses are typed;
// the server may send more, which the UI ignores.

export interface SyncState {
  remoteUrl?: string;
  branch?: string;
  ahead?: number;
  behind?: number;
  conflicts?: string[];
  recentCommits?: unknown[];
}

export interface LlmSettings {
  [field: string]: unknown;
}

export interface Bootstrap {
  projects?: string[];
  proposals?: Proposal[];
  sync?: SyncState;
  cwd?: string;
  config?: { llm?: LlmSettings };
  vault?: string;
  queue?: unknown[];
}

export interface NoteSummary {
  id: string;
  // Usually a NoteType; the server may send a type outside the table.
  type: string;
  project: string;
  title: string;
  conclusion: string;
  by?: string;
}

export interface JournalEntry {
  time: string;
  symbol: string;
  project: string;
  text: string;
  link?: string;
  author: string;
  date: string;
  raw: string;
}

export interface Proposal {
  id: string;
  summary: string;
  author: string;
}

export interface ArchiveCandidate {
  project: string;
  inactiveDays: number;
}

export interface FreshnessItem {
  docPath: string;
  reason: string;
  dirtyCodeTouch: boolean;
  possiblyStale: boolean;
}

export interface TodayData {
  date?: string;
  journals?: JournalEntry[];
  proposals?: Proposal[];
  todayAgentNotes?: NoteSummary[];
  weekly?: {
    openTodos?: NoteSummary[];
    recentNotes?: NoteSummary[];
  };
  archiveCandidates?: ArchiveCandidate[];
  docFreshness?: FreshnessItem[];
}

/** Answer of GET /api/notes/{id}, the fields the shell reads when opening a note. */
export interface NoteRecord {
  id: string;
  relPath?: string;
  file?: string;
}
