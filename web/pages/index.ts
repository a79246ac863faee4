/*
 * The workspace pages as the application root mounts them. Each page keeps its own state; what
 * must survive a page switch (the search query, the project home, the settings fields…) lives in
 * a kept state that the page defines and the root creates once. The loads of the project, search
 * and timeline pages are plain async functions that resolve with the record to show; main.tsx
 * hands them to the root, which passes them on (tests may hand in others).
 *
 * TodayPage's loadToday/loadBootstrap must settle once their record is applied and reject on
 * failure: the actions wait on them in turn (the Today badge depends on that order).
 */
export { TodayPage, type TodayPageProps } from "./today/TodayPage";
export { ProjectPage, type ProjectPageProps } from "./projects/ProjectPage";
export { ProjectScreen, type ProjectScreenProps } from "./projects/ProjectScreen";
export { NewNoteForm, type NewNoteFormProps } from "./projects/NewNoteForm";
export { submitNewNote, type NewNoteOps } from "./projects/submitNewNote";
export { createProject, type CreateProjectOps } from "./projects/createProject";
export { loadProjectHome } from "./projects/loadProjectHome";
export { SearchPage, type SearchPageProps } from "./search/SearchPage";
export { SearchScreen, type SearchScreenProps } from "./search/SearchScreen";
export { TimelinePage, type TimelinePageProps } from "./search/TimelinePage";
export { TimelineScreen, type TimelineScreenProps } from "./search/TimelineScreen";
export { runSearch } from "./search/runSearch";
export { loadTimeline } from "./search/loadTimeline";
export { SettingsView, type SettingsViewProps } from "./settings/SettingsView";
export { fieldsAfterBootstrap, type SettingsFields } from "./settings/settingsFields";
export { TeamView, type TeamViewProps } from "./team/TeamView";
export { CardsView, type CardsViewProps } from "./cards/CardsView";
export { InsightsView, type InsightsViewProps } from "./insights/InsightsView";
