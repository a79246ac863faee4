import type { SearchHit } from "@sorvanta/contract";
import { useCallback, useEffect } from "react";
import type { KeptState } from "../../foundation/KeptState";
import type { Locale } from "../../foundation/texts";
import { useKeptState } from "../../foundation/useKeptState";
import type { SearchFilters } from "./filters";
import type { SearchMemory } from "./searchMemory";
import { SearchPage } from "./SearchPage";

export interface SearchScreenProps {
  locale: Locale;
  /** The bootstrap record's projects, for the project filter. */
  projects: string[];
  kept: KeptState<SearchMemory>;
  /** Resolves with the hits; an answer that is not a list leaves the hits shown. */
  runSearch: (query: string, filters: SearchFilters) => Promise<unknown>;
  /** Raised by every vault change. */
  externalVersion: number;
  onOpenNote: (id: string) => void;
}

/**
 * The search page with its kept query, filters and hits. It searches when it is entered, at every
 * change of the query or a filter and at every vault change while it is shown. Searches are not
 * cancelled: each answer is applied when it arrives, and a failed one keeps the hits shown.
 */
export function SearchScreen({ locale, projects, kept, runSearch, externalVersion, onOpenNote }: SearchScreenProps) {
  const { query, filters, hits } = useKeptState(kept);

  const search = useCallback(() => {
    runSearch(query, filters).then(
      (answer) => {
        if (Array.isArray(answer)) kept.patch({ hits: answer as SearchHit[] });
      },
      () => {},
    );
  }, [kept, runSearch, query, filters]);

  useEffect(() => {
    search();
  }, [search, externalVersion]);

  return (
    <SearchPage
      locale={locale}
      projects={projects}
      searchQuery={query}
      onSearchQueryChange={(next) => kept.patch({ query: next })}
      searchFilters={filters}
      onSearchFiltersChange={(next) => kept.patch({ filters: next })}
      searchHits={hits}
      onRunSearch={search}
      onOpenNote={onOpenNote}
    />
  );
}
