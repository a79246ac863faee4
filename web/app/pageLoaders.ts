import type { SearchFilters, TimelineFilters } from "../pages/search/filters";

/** Loads of the project, search and timeline pages; each resolves with the record to show, undefined to keep the one shown. */
export interface PageLoaders {
  loadProjectHome(name: string): Promise<unknown>;
  runSearch(query: string, filters: SearchFilters): Promise<unknown>;
  loadTimeline(filters: TimelineFilters): Promise<unknown>;
}

/** Until the pages' loads are handed in (main.tsx does), they do nothing. */
const loadNothing = async () => undefined;

export const emptyPageLoaders: PageLoaders = { loadProjectHome: loadNothing, runSearch: loadNothing, loadTimeline: loadNothing };
