import type { SearchHit } from "@sorvanta/contract";
import { apiRequest } from "../../foundation/api";
import { formQuery } from "../shared/formQuery";
import type { SearchFilters } from "./filters";

/** The search request path: only the non-empty values go, the query trimmed, the rest as typed. */
export function searchPath(query: string, filters: SearchFilters): string {
  return `/api/search?${formQuery([
    ["q", query.trim()],
    ["project", filters.project],
    ["type", filters.type],
    ["agent", filters.agent],
    ["commit", filters.commit],
  ])}`;
}

/** Runs one search; the shell stores the answer as `searchHits`. */
export async function runSearch(query: string, filters: SearchFilters): Promise<SearchHit[]> {
  const answer = await apiRequest(searchPath(query, filters));
  return Array.isArray(answer) ? (answer as SearchHit[]) : [];
}
