import type { SearchHit } from "@sorvanta/contract";
import { emptySearchFilters, type SearchFilters } from "./filters";
import { KeptState } from "../../foundation/KeptState";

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
