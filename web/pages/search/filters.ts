// The filters of the search and timeline pages; empty means no filter.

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

export const emptySearchFilters: SearchFilters = { project: "", type: "", agent: "", commit: "" };

export const emptyTimelineFilters: TimelineFilters = { ...emptySearchFilters, since: "", until: "" };
