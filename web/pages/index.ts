/*
 * Workspace pages that AppShell draws from state it keeps. Each page is a plain component with
 * explicit props; the loaders are plain async functions that resolve with the record to store
 * (they fit foundation/pageData's PageLoaders and reach AppShell through main.tsx). Filter and
 * draft types and their initial values live in foundation/pageData.
 *
 * TodayPage's loadToday/loadBootstrap must settle once their record is applied and reject on
 * failure: the actions wait on them in turn (the Today badge depends on that order).
 */
export { TodayPage, type TodayPageProps } from "./today/TodayPage";
export { ProjectPage, type ProjectPageProps } from "./projects/ProjectPage";
export { NewNoteForm, type NewNoteFormProps } from "./projects/NewNoteForm";
export { submitNewNote, type NewNoteOps } from "./projects/submitNewNote";
export { createProject, type CreateProjectOps } from "./projects/createProject";
export { loadProjectHome } from "./projects/loadProjectHome";
export type { ProjectHome, ProjectNote } from "./projects/ProjectHome";
export { SearchPage, type SearchPageProps } from "./search/SearchPage";
export { TimelinePage, type TimelinePageProps } from "./search/TimelinePage";
export { runSearch } from "./search/runSearch";
export { loadTimeline } from "./search/loadTimeline";
export type { SearchHit } from "./search/searchTypes";
export type { TimelineData, TimelineNote } from "./search/timelineTypes";
export { TeamView, type TeamViewProps } from "./team/TeamView";
export { CardsView, type CardsViewProps } from "./cards/CardsView";
export { InsightsView, type InsightsViewProps } from "./insights/InsightsView";
