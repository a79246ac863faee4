// The search and timeline pages' answers.
import type { TitledNote } from "./noteRecords";

/** Which part of a note a hit matched on; "filter"/"recent" when no words were searched. */
export type MatchSource = "title" | "conclusion" | "cue" | "tags" | "project" | "body" | "filter" | "recent";

/** One entry of GET /api/search, in the server's order (best first). */
export interface SearchHit {
  id: string;
  type: string;
  project: string;
  created: string;
  matchSource: MatchSource;
  score: number;
  title: string;
  conclusion: string;
  /** "human" or the writing agent's name. */
  by: string;
  status: string;
  /** The newest note that supersedes this one, when one does (the hit is then listed after it when both match). */
  supersededBy?: TitledNote;
}

/** Filters of GET /api/search and GET /api/timeline, sent as query keys; empty means "no filter". */
export interface NoteFilters {
  project?: string;
  type?: string;
  agent?: string;
  commit?: string;
}

/** The timeline's filters: the note filters and a range of days (YYYY-MM-DD). */
export interface TimelineFilters extends NoteFilters {
  since?: string;
  until?: string;
}

/** One journal line on the timeline. */
export interface TimelineJournalLine {
  date: string;
  time: string;
  symbol: string;
  project: string;
  text: string;
  /** "human" or the writing agent's name. */
  author: string;
  link?: string;
}

export interface TimelineNote {
  id: string;
  type: string;
  project: string;
  created: string;
  title: string;
  conclusion: string;
  by: string;
  status: string;
}

/** Answer of GET /api/timeline. */
export interface TimelineData {
  /** Entries per day, YYYY-MM-DD → count. */
  heatmap: Record<string, number>;
  facets: { projects: string[]; agents: string[]; commits: string[] };
  notes: TimelineNote[];
  journals: TimelineJournalLine[];
}
