import type { SearchHit } from "@sorvanta/contract";
import type { FormEvent } from "react";
import { NOTE_TYPES } from "@sorvanta/contract";
import { uiTexts, type Locale } from "../../foundation/texts";
import { FilterMenu } from "../shared/FilterMenu";
import { typeSymbol } from "../shared/typeSymbol";
import type { SearchFilters } from "./filters";

export interface SearchPageProps {
  locale: Locale;
  /** The bootstrap record's projects, for the project filter. */
  projects: string[];
  searchQuery: string;
  onSearchQueryChange: (query: string) => void;
  searchFilters: SearchFilters;
  onSearchFiltersChange: (filters: SearchFilters) => void;
  searchHits: SearchHit[];
  /** Runs the search now (submit button or Enter). */
  onRunSearch: () => void;
  onOpenNote: (id: string) => void;
}

/** A hit the server marks superseded, or one a newer note names as replaced. */
const isSuperseded = (hit: SearchHit) => hit.status === "superseded" || hit.supersededBy !== undefined;

export function SearchPage(props: SearchPageProps) {
  const { locale, projects, searchQuery, onSearchQueryChange, searchFilters, onSearchFiltersChange } = props;
  const { searchHits, onRunSearch, onOpenNote } = props;
  const t = uiTexts[locale];
  const setFilter = (change: Partial<SearchFilters>) => onSearchFiltersChange({ ...searchFilters, ...change });
  const submit = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    onRunSearch();
  };
  return (
    <div className="sv-page">
      <section className="sv-card">
        <form className="sv-search-bar" onSubmit={submit}>
          <input
            data-testid="search-input"
            placeholder={t.searchPlaceholder}
            value={searchQuery}
            onChange={(event) => onSearchQueryChange(event.target.value)}
          />
          <button type="submit" className="primary">
            {t.navSearch}
          </button>
        </form>
        <div className="sv-filter-row">
          <FilterMenu
            label="Project"
            allText={t.allProjects}
            value={searchFilters.project}
            options={projects}
            onChange={(project) => setFilter({ project })}
          />
          <FilterMenu
            label="Type"
            allText={t.allTypes}
            value={searchFilters.type}
            options={NOTE_TYPES}
            onChange={(type) => setFilter({ type })}
          />
          <input
            aria-label="Agent"
            placeholder="Agent (e.g. claude-code)"
            value={searchFilters.agent}
            onChange={(e) => setFilter({ agent: e.target.value })}
          />
          <input
            aria-label="Commit"
            placeholder="Commit hash"
            value={searchFilters.commit}
            onChange={(e) => setFilter({ commit: e.target.value })}
          />
        </div>
      </section>
      <section className="sv-card" data-testid="search-results">
        {searchHits.map((hit, index) => (
          <div className="sv-search-hit" key={`${index}:${hit.id}`} onClick={() => onOpenNote(hit.id)}>
            <div className="sv-note-meta">
              <span>
                {`${typeSymbol(hit.type) ?? ""} ${hit.project}/${hit.type} · ${hit.created}`}
                {isSuperseded(hit) && (
                  <span
                    className="sv-warn-tag"
                    data-testid={`superseded-mark-${hit.id}`}
                    title={hit.supersededBy ? t.supersededBy.replace("{title}", hit.supersededBy.title) : undefined}
                  >
                    {t.supersededMark}
                  </span>
                )}
              </span>
              <span className={`sv-source-badge ${hit.matchSource}`}>
                {hit.score > 0 ? `${hit.matchSource} (${hit.score})` : hit.matchSource}
              </span>
            </div>
            <strong>{hit.title}</strong>
            <p>{hit.conclusion}</p>
          </div>
        ))}
        {searchHits.length === 0 && <p className="sv-muted">No matching notes.</p>}
      </section>
    </div>
  );
}
