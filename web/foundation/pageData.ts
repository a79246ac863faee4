// Shell-kept state of the project, search and timeline pages, and the loads the shell's
// page-data rule runs for them. The loads live with the pages; the shell receives them here.
import type { NoteType } from "./types";

export interface SearchFilters {
  project: string;
  type: string;
  agent: string;
  commit: string;
}

export interface TimelineFilters {
  project: string;
  type: string;
  agent: string;
  commit: string;
  since: string;
  until: string;
}

export interface NewNoteDraft {
  type: NoteType;
  title: string;
  conclusion: string;
  bulletsText: string;
  cue: string;
}

export const emptySearchFilters: SearchFilters = { project: "", type: "", agent: "", commit: "" };

export const emptyTimelineFilters: TimelineFilters = {
  project: "",
  type: "",
  agent: "",
  commit: "",
  since: "",
  until: "",
};

export const initialNewNoteDraft: NewNoteDraft = {
  type: "experiment",
  title: "",
  conclusion: "",
  bulletsText: "",
  cue: "",
};

/** Each load resolves with the record to show; undefined leaves the page's record as it was. */
export interface PageLoaders {
  loadProjectHome(name: string): Promise<unknown>;
  runSearch(query: string, filters: SearchFilters): Promise<unknown>;
  loadTimeline(filters: TimelineFilters): Promise<unknown>;
}

/** Until the pages are mounted, their loads do nothing. */
export const emptyPageLoaders: PageLoaders = {
  loadProjectHome: async () => undefined,
  runSearch: async () => undefined,
  loadTimeline: async () => undefined,
};
