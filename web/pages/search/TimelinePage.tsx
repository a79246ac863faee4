import type { TimelineData } from "@sorvanta/contract";
import { NOTE_TYPES } from "@sorvanta/contract";
import { uiTexts, type Locale } from "../../foundation/texts";
import { FilterMenu } from "../shared/FilterMenu";
import { Heatmap } from "./Heatmap";
import { clearedTimelineFilters, hasTimelineFilter, toggleHeatDay } from "./timelineFilterRules";
import type { TimelineFilters } from "./filters";

export interface TimelinePageProps {
  locale: Locale;
  timelineData: TimelineData | null | undefined;
  timelineFilters: TimelineFilters;
  onTimelineFiltersChange: (filters: TimelineFilters) => void;
  onOpenNote: (id: string) => void;
  /** The instant the heatmap ends at; now unless given. */
  now?: Date;
}

export function TimelinePage({ locale, timelineData, timelineFilters, onTimelineFiltersChange, onOpenNote, now }: TimelinePageProps) {
  const t = uiTexts[locale];
  const data: Partial<TimelineData> = timelineData ?? {};
  const notes = data.notes ?? [];
  const journals = data.journals ?? [];
  const setFilter = (change: Partial<TimelineFilters>) => onTimelineFiltersChange({ ...timelineFilters, ...change });
  return (
    <div className="sv-page">
      <section className="sv-card">
        <h3>{t.heatmapTitle}</h3>
        <Heatmap
          heatmap={data.heatmap}
          since={timelineFilters.since}
          until={timelineFilters.until}
          onDayClick={(day) => onTimelineFiltersChange(toggleHeatDay(timelineFilters, day))}
          now={now}
        />
        <div className="sv-filter-row">
          <FilterMenu
            label="Project"
            allText={t.allProjects}
            value={timelineFilters.project}
            options={data.facets?.projects}
            onChange={(project) => setFilter({ project })}
          />
          <FilterMenu
            label="Type"
            allText={t.allTypes}
            value={timelineFilters.type}
            options={NOTE_TYPES}
            onChange={(type) => setFilter({ type })}
          />
          <FilterMenu
            label="Author"
            allText={t.allAgents}
            value={timelineFilters.agent}
            options={data.facets?.agents}
            onChange={(agent) => setFilter({ agent })}
          />
          <FilterMenu
            label="Commit"
            allText="All commits"
            value={timelineFilters.commit}
            options={data.facets?.commits}
            onChange={(commit) => setFilter({ commit })}
          />
          {hasTimelineFilter(timelineFilters) && (
            <button type="button" onClick={() => onTimelineFiltersChange(clearedTimelineFilters())}>
              Clear
            </button>
          )}
        </div>
      </section>
      <div className="sv-two-col">
        <section className="sv-card">
          <h3>{`Notes (${notes.length})`}</h3>
          {notes.map((note, index) => (
            <div className="sv-note-row" key={`${index}:${note.id}`} onClick={() => onOpenNote(note.id)}>
              <span className="sv-note-date">{note.created}</span>
              <strong>{`[${note.project}] ${note.title}`}</strong>
              <span className="sv-note-conc">{`— ${note.conclusion}`}</span>
            </div>
          ))}
        </section>
        <section className="sv-card">
          <h3>{`Journal (${journals.length})`}</h3>
          {journals.map((entry, index) => (
            <div className="sv-journal-row" key={`${index}:${entry.date}:${entry.time}`}>
              <span className="sv-j-time">{`${entry.date} ${entry.time}`}</span>
              <span className="sv-j-sym">{entry.symbol}</span>
              <span className="sv-j-proj">{`[${entry.project}]`}</span>
              <span className="sv-j-text">{entry.text}</span>
            </div>
          ))}
        </section>
      </div>
    </div>
  );
}
