// The shapes the search module works with. Kept local so search does not depend on how the
// note index stores its records; the route adapts the core's records to `SearchableNote`.
import type { SearchHit, MatchSource } from "@sorvanta/contract/searchRecords";
export type { SearchHit, MatchSource };

/** One note as search and timeline see it: its front matter plus the markdown body. */
export interface SearchableNote {
  id: string;
  type: string;
  project: string;
  title: string;
  conclusion: string;
  status?: string;
  /** ISO 8601 with offset; its first ten characters are the note's day. */
  created: string;
  updated?: string;
  by?: string;
  reviewed?: boolean;
  supersedes?: string;
  cue?: string;
  commit?: string;
  tags?: string[];
  body: string;
}

/** Explicit filters of a search request; empty strings mean "no filter". */
export interface SearchFilters {
  project?: string;
  type?: string;
  agent?: string;
  commit?: string;
}

/** An inclusive range of local calendar days, YYYY-MM-DD. */
export interface DayRange {
  since: string;
  until: string;
}
