import { KeptState } from "../../foundation/KeptState";
import { emptySearchFilters, type SearchFilters } from "./filters";
import type { SearchHit } from "./searchTypes";

/** What the search page shows again when the user comes back to it. */
export interface SearchMemory {
  query: string;
  filters: SearchFilters;
  /** The last search answer. */
  hits: SearchHit[];
}

export function newSearchMemory(): KeptState<SearchMemory> {
  return new KeptState<SearchMemory>({ query: "", filters: emptySearchFilters, hits: [] });
}
