// Shapes of the timeline: what it reads from the vault and what the page receives.
import type { SearchableNote } from "../search/types";
import type { TimelineJournalLine, TimelineFilters, TimelineNote, TimelineData } from "@sorvanta/contract/searchRecords";
export type { TimelineJournalLine, TimelineFilters, TimelineNote, TimelineData };

export interface TimelineSources {
  notes: Iterable<SearchableNote>;
  journals: Iterable<TimelineJournalLine>;
}
