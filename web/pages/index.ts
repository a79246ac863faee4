/*
 * The workspace pages as the application root mounts them. Each page keeps its own state; what
 * must survive a page switch (the search query, the project home, the settings fields…) lives in
 * a kept state that the page defines and the root creates once. The loads of the project, search
 * and timeline pages are plain async functions that resolve with the record to show; main.tsx
 * hands them to the root, which passes them on (tests may hand in others).
 *
 * TodayPage's loadToday/loadBootstrap must settle once their record is applied and reject on
 * failure: the actions wait on them in turn (the Today badge depends on that order).
 *
 * Today, the page the app opens on, is part of the first script. The other pages and the
 * document view are fetched on demand: importing one of their modules statically here or in the
 * root would put it back into the first script.
 */
import { onDemand } from "../app/onDemand";

export { TodayPage, type TodayPageProps } from "./today/TodayPage";
export { createProject, type CreateProjectOps } from "./projects/createProject";
export { fieldsAfterBootstrap, type SettingsFields } from "./settings/settingsFields";
export { loadProjectHome } from "./projects/loadProjectHome";
export { runSearch } from "./search/runSearch";
export { loadTimeline } from "./search/loadTimeline";

export const ProjectScreen = onDemand(() => import("./projects/ProjectScreen").then((m) => m.ProjectScreen));
export const SearchScreen = onDemand(() => import("./search/SearchScreen").then((m) => m.SearchScreen));
export const TimelineScreen = onDemand(() => import("./search/TimelineScreen").then((m) => m.TimelineScreen));
export const CardsView = onDemand(() => import("./cards/CardsView").then((m) => m.CardsView));
export const InsightsView = onDemand(() => import("./insights/InsightsView").then((m) => m.InsightsView));
export const TeamView = onDemand(() => import("./team/TeamView").then((m) => m.TeamView));
export const SettingsView = onDemand(() => import("./settings/SettingsView").then((m) => m.SettingsView));
export const DocumentView = onDemand(() => import("../editor/DocumentView").then((m) => m.DocumentView));

const onDemandPages = [ProjectScreen, SearchScreen, TimelineScreen, CardsView, InsightsView, TeamView, SettingsView, DocumentView];

/** Fetches every on-demand page, so that switching to one draws it at once; a failed fetch is retried when the page is opened. */
export function preloadPages(): Promise<unknown> {
  return Promise.allSettled(onDemandPages.map((page) => page.preload()));
}
