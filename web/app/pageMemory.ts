import type { KeptState } from "../foundation/KeptState";
import { newProjectMemory, type ProjectMemory } from "../pages/projects/projectMemory";
import { newSearchMemory, type SearchMemory } from "../pages/search/searchMemory";
import { newTimelineMemory, type TimelineMemory } from "../pages/search/timelineMemory";
import { newSettingsFields, type SettingsFields } from "../pages/settings/settingsFields";

/**
 * The state of the pages that survives page switches, created once for the application's life.
 * Each page defines and changes its own; the root only holds it while the page is not shown.
 */
export interface PageMemory {
  project: KeptState<ProjectMemory>;
  search: KeptState<SearchMemory>;
  timeline: KeptState<TimelineMemory>;
  settings: KeptState<SettingsFields>;
}

export function createPageMemory(): PageMemory {
  return { project: newProjectMemory(), search: newSearchMemory(), timeline: newTimelineMemory(), settings: newSettingsFields() };
}
