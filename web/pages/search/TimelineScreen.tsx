import type { TimelineData } from "@sorvanta/contract";
import { useEffect } from "react";
import type { KeptState } from "../../foundation/KeptState";
import type { Locale } from "../../foundation/texts";
import { useKeptState } from "../../foundation/useKeptState";
import type { TimelineFilters } from "./filters";
import type { TimelineMemory } from "./timelineMemory";
import { TimelinePage } from "./TimelinePage";

export interface TimelineScreenProps {
  locale: Locale;
  kept: KeptState<TimelineMemory>;
  /** Resolves with the timeline; undefined leaves the timeline shown. */
  loadTimeline: (filters: TimelineFilters) => Promise<unknown>;
  /** Raised by every vault change. */
  externalVersion: number;
  onOpenNote: (id: string) => void;
}

/**
 * The timeline page with its kept filters and answer. It loads when it is entered, at every filter
 * change (a heatmap day included) and at every vault change while it is shown; a failed load keeps
 * what was shown.
 */
export function TimelineScreen({ locale, kept, loadTimeline, externalVersion, onOpenNote }: TimelineScreenProps) {
  const { filters, data } = useKeptState(kept);

  useEffect(() => {
    loadTimeline(filters).then(
      (answer) => {
        if (answer !== undefined) kept.patch({ data: answer as TimelineData });
      },
      () => {},
    );
  }, [kept, loadTimeline, filters, externalVersion]);

  return (
    <TimelinePage
      locale={locale}
      timelineData={data}
      timelineFilters={filters}
      onTimelineFiltersChange={(next) => kept.patch({ filters: next })}
      onOpenNote={onOpenNote}
    />
  );
}
