import type { TimelineData } from "@sorvanta/contract";
import { apiRequest } from "../../foundation/api";
import { formQuery } from "../shared/formQuery";
import type { TimelineFilters } from "./filters";

export function timelinePath(filters: TimelineFilters): string {
  return `/api/timeline?${formQuery([
    ["project", filters.project],
    ["type", filters.type],
    ["agent", filters.agent],
    ["commit", filters.commit],
    ["since", filters.since],
    ["until", filters.until],
  ])}`;
}

/** Loads the timeline for the filters; the shell stores the answer as `timelineData`. */
export async function loadTimeline(filters: TimelineFilters): Promise<TimelineData> {
  return (await apiRequest(timelinePath(filters))) as TimelineData;
}
