import { emptyTimelineFilters, type TimelineFilters } from "./filters";

/** A heatmap click: choose the day, or drop it when it is already chosen; other filters stay. */
export function toggleHeatDay(filters: TimelineFilters, day: string): TimelineFilters {
  const chosen = filters.since === day && filters.until === day;
  return { ...filters, since: chosen ? "" : day, until: chosen ? "" : day };
}

/** Whether "Clear" has anything to clear. */
export function hasTimelineFilter(filters: TimelineFilters): boolean {
  return [filters.since, filters.project, filters.type, filters.agent, filters.commit].some((value) => value !== "");
}

export function clearedTimelineFilters(): TimelineFilters {
  return { ...emptyTimelineFilters };
}
