// The journal lines a timeline request can use: the heatmap's 112 days, plus the chosen days
// when they lie further back.
import type { VaultIndex } from "../index/vaultIndex";
import { addDays, localDay } from "../search/localDay";
import { HEATMAP_DAYS } from "./buildTimeline";
import type { TimelineFilters, TimelineJournalLine } from "./types";

type JournalSource = Pick<VaultIndex, "journalDay" | "journalDays">;

export function* journalLinesBetween(journal: JournalSource, filters: TimelineFilters, now: Date): Generator<TimelineJournalLine> {
  const first = localDay(addDays(now, -(HEATMAP_DAYS - 1)));
  const since = filters.since || first;
  const until = filters.until || "9999-99-99";
  const from = since < first ? since : first;
  for (const day of journal.journalDays()) {
    if (day < from || (day > until && day > localDay(now))) continue;
    yield* journal.journalDay(day);
  }
}
