/*
 * Workspace pages that AppShell draws from state it keeps. Each page is a plain component with
 * explicit props; the loaders are plain async functions that resolve with the record to store
 * (they fit foundation/pageData's PageLoaders, so main.tsx can pass
 * `<AppShell loaders={{ loadProjectHome, runSearch, loadTimeline }} />`).
 * Filter and draft types and their initial values live in foundation/pageData.
 *
 * In AppShell's renderPage switch:
 *   case "today": <TodayPage locale={locale} todayData={todayData} onOpenNote={openNote}
 *     openDocument={openDocument} onNotify={notify} loadToday={loadToday}
 *     loadBootstrap={loadBootstrap} />
 *     loadToday/loadBootstrap settle once their record is applied and reject on failure:
 *     the actions wait on them in turn (the Today badge depends on that order).
 *   case "project": <ProjectPage locale={locale} currentProject={currentProject}
 *     projectHome={projectHome as ProjectHome | null} onOpenNote={openNote}
 *     openDocument={openDocument} onNewNote={() => setNewNoteOpen(true)} />
 *   case "search": <SearchPage locale={locale} projects={bootstrapProjects ?? []}
 *     searchQuery={searchQuery} onSearchQueryChange={setSearchQuery}
 *     searchFilters={searchFilters} onSearchFiltersChange={setSearchFilters}
 *     searchHits={searchHits as SearchHit[]} onRunSearch={runSearchNow} onOpenNote={openNote} />
 *     where runSearchNow re-runs the page-data load for "search" (submit button / Enter).
 *   case "timeline": <TimelinePage locale={locale} timelineData={timelineData as TimelineData | null}
 *     timelineFilters={timelineFilters} onTimelineFiltersChange={setTimelineFilters}
 *     onOpenNote={openNote} />
 *
 * Over the frame, while newNoteOpen:
 *   <NewNoteForm locale={locale} currentProject={currentProject} draft={newNoteDraft}
 *     onDraftChange={setNewNoteDraft} onClose={() => setNewNoteOpen(false)}
 *     onOpenNote={openNote} onNotify={notify} />
 *
 * The sidebar's "+ Project" (startCreateProject):
 *   () => void createProject({ locale, loadBootstrap, onNotify: notify, onProjectCreated: openProject })
 *   where openProject sets currentProject and quickProject to the name and page to "project".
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
