// Shapes of the timeline: what it reads from the vault and what the page receives.
import type { SearchableNote } from "../search/types";

/** One journal line as the timeline needs it. */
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

/** Filters of a timeline request; empty strings mean "no filter". */
export interface TimelineFilters {
  project?: string;
  type?: string;
  agent?: string;
  commit?: string;
  since?: string;
  until?: string;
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

export interface TimelineData {
  heatmap: Record<string, number>;
  facets: { projects: string[]; agents: string[]; commits: string[] };
  notes: TimelineNote[];
  journals: TimelineJournalLine[];
}

export interface TimelineSources {
  notes: Iterable<SearchableNote>;
  journals: Iterable<TimelineJournalLine>;
}
