import type { TimelineData } from "@sorvanta/contract";
import { emptyTimelineFilters, type TimelineFilters } from "./filters";
import { KeptState } from "../../foundation/KeptState";

/** What the timeline page shows again when the user comes back to it. */
export interface TimelineMemory {
  filters: TimelineFilters;
  /** The last timeline answer; none before the first. */
  data: TimelineData | null;
}

export function newTimelineMemory(): KeptState<TimelineMemory> {
  return new KeptState<TimelineMemory>({ filters: emptyTimelineFilters, data: null });
}
