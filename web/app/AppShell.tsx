import { Suspense, useCallback, useEffect, useState, type ReactNode } from "react";
import { apiRequest, subscribeVaultChanges } from "../foundation/api";
import { reportNoteOpenFailure } from "../foundation/deletedNoteNotice";
import { fetchNoteTarget } from "../foundation/fetchNoteTarget";
import { fieldOf, textList } from "../foundation/recordFields";
import { detectLocale, uiTexts, type Locale } from "../foundation/texts";
import { Toast } from "../foundation/Toast";
import type { Bootstrap, TodayData } from "@sorvanta/contract";
import { useNotice } from "../foundation/useNotice";
import {
  CardsView,
  createProject,
  DocumentView,
  fieldsAfterBootstrap,
  InsightsView,
  ProjectScreen,
  SearchScreen,
  SettingsView,
  TeamView,
  TimelineScreen,
  TodayPage,
} from "../pages";
import { PageErrorBoundary } from "./PageErrorBoundary";
import { emptyPageLoaders, type PageLoaders } from "./pageLoaders";
import { createPageMemory } from "./pageMemory";
import { startRoute, type NavPage, type Route } from "./route";
import { hasSyncConflicts, syncChipText, syncFailure, todayBadgeCount } from "./shellChips";
import { Sidebar } from "./Sidebar";
import { StartupProgress } from "./StartupProgress";
import { TopBar } from "./TopBar";
import { useQuickLog } from "./useQuickLog";

interface AppShellProps {
  /** Loads of the project, search and timeline pages (main.tsx passes the real ones; tests may not). */
  loaders?: PageLoaders;
}

/**
 * The application's root: the route, the two records every page reads (bootstrap and Today), the
 * change events, the quick log, the notice and the language. The pages keep their own state;
 * what must survive a page switch lives in the page memory created here once.
 */
export function AppShell({ loaders = emptyPageLoaders }: AppShellProps) {
  const [locale, setLocale] = useState<Locale>(() => detectLocale());
  const [bootstrap, setBootstrap] = useState<Bootstrap | null>(null);
  const [todayData, setTodayData] = useState<TodayData | null>(null);
  const [route, setRoute] = useState<Route>(startRoute);
  const [externalVersion, setExternalVersion] = useState(0);
  const [memory] = useState(createPageMemory);
  const [notice, notify, noticeTone, noticeAction] = useNotice();
  const texts = uiTexts[locale];

  const loadToday = useCallback(async (): Promise<TodayData> => {
    const record = await apiRequest<TodayData>("/api/today");
    setTodayData(record);
    return record;
  }, []);

  const quickLog = useQuickLog({ locale, loadToday, notify });
  const { followProjects, setProject: setQuickProject } = quickLog;

  const loadBootstrap = useCallback(async (): Promise<Bootstrap> => {
    const record = await apiRequest<Bootstrap>("/api/bootstrap");
    setBootstrap(record);
    memory.settings.patch(fieldsAfterBootstrap(memory.settings.get(), record));
    followProjects(textList(fieldOf(record, "projects")));
    return record;
  }, [memory, followProjects]);

  const openNote = useCallback(
    async (id: string) => {
      const show = async (noteId: string) => {
        const target = await fetchNoteTarget(noteId);
        setRoute({ page: "doc", path: target.docPath, noteId: target.noteId ?? undefined });
      };
      try {
        await show(id);
      } catch (error) {
        // A deleted note's notice offers to restore it, then opens it.
        await reportNoteOpenFailure({ id, error, locale, notify, open: (noteId) => show(noteId).catch(() => undefined) });
      }
    },
    [notify, locale],
  );

  const openDocument = useCallback((path: string) => setRoute({ page: "doc", path }), []);
  const openEvolution = useCallback((id: string) => setRoute({ page: "insights", focusNoteId: id }), []);

  // Start: both records together, one change subscription for the root's whole life.
  useEffect(() => {
    const refresh = () => {
      loadBootstrap().catch(() => {});
      loadToday().catch(() => {});
    };
    refresh();
    return subscribeVaultChanges(() => {
      setExternalVersion((version) => version + 1);
      refresh();
    });
  }, [loadBootstrap, loadToday]);

  const openProject = (name: string) => {
    setQuickProject(name);
    setRoute({ page: "project", name });
  };

  const startCreateProject = () => void createProject({ locale, loadBootstrap, onNotify: notify, onProjectCreated: openProject });

  const bootstrapProjects = Array.isArray(fieldOf(bootstrap, "projects")) ? textList(fieldOf(bootstrap, "projects")) : null;

  // The one place where the route becomes what the main area shows.
  const renderPage = (): ReactNode => {
    switch (route.page) {
      case "today":
        return (
          <TodayPage
            locale={locale}
            todayData={todayData}
            onOpenNote={openNote}
            openDocument={openDocument}
            onNotify={notify}
            loadToday={loadToday}
            loadBootstrap={loadBootstrap}
          />
        );
      case "project":
        return (
          <ProjectScreen
            locale={locale}
            name={route.name}
            kept={memory.project}
            loadProjectHome={loaders.loadProjectHome}
            externalVersion={externalVersion}
            onOpenNote={openNote}
            openDocument={openDocument}
            onNotify={notify}
          />
        );
      case "search":
        return (
          <SearchScreen
            locale={locale}
            projects={bootstrapProjects ?? []}
            kept={memory.search}
            runSearch={loaders.runSearch}
            externalVersion={externalVersion}
            onOpenNote={openNote}
          />
        );
      case "timeline":
        return (
          <TimelineScreen
            locale={locale}
            kept={memory.timeline}
            loadTimeline={loaders.loadTimeline}
            externalVersion={externalVersion}
            onOpenNote={openNote}
          />
        );
      case "cards":
        return <CardsView locale={locale} onOpenNote={openNote} onNotify={notify} />;
      case "insights":
        return <InsightsView locale={locale} focusNoteId={route.focusNoteId} onOpenNote={openNote} onNotify={notify} />;
      case "team":
        return <TeamView locale={locale} onNotify={notify} />;
      case "settings":
        return (
          <SettingsView locale={locale} bootstrap={bootstrap} fields={memory.settings} loadBootstrap={loadBootstrap} onNotify={notify} />
        );
      case "doc":
        return route.path === "" ? null : (
          <DocumentView
            docPath={route.path}
            noteId={route.noteId}
            locale={locale}
            externalVersion={externalVersion}
            onSelectNote={openNote}
            onOpenEvolution={openEvolution}
            onNotify={notify}
          />
        );
    }
  };

  return (
    <div className="sv-shell">
      <TopBar
        locale={locale}
        onBrandClick={() => setRoute({ page: "today" })}
        onToggleLocale={() => setLocale((current) => (current === "en" ? "zh" : "en"))}
        quickBar={{ ...quickLog.bar, texts, projects: bootstrapProjects }}
      />
      <div className="sv-body">
        <Sidebar
          texts={texts}
          route={route}
          projects={bootstrapProjects ?? []}
          todayBadge={todayBadgeCount(todayData, bootstrap)}
          syncConflicts={hasSyncConflicts(bootstrap)}
          syncChip={syncChipText(bootstrap)}
          syncFailure={syncFailure(bootstrap)}
          onNavigate={(page: NavPage) => setRoute({ page })}
          onOpenProject={openProject}
          onOpenLibrary={() => setRoute({ page: "project", name: "library" })}
          onCreateProject={startCreateProject}
        />
        <main className="sv-main">
          {/* A first start of a big vault: how far the server is, until the first records arrive. */}
          {bootstrap === null && <StartupProgress texts={texts} />}
          {/* A page that failed on one document, project or note is drawn again for the next: the route says what is shown. */}
          <PageErrorBoundary key={route.page} shown={JSON.stringify(route)}>
            {/* Pages other than Today are fetched on demand (main.tsx preloads them after the first paint); until one is there, the main area stays empty rather than flash a placeholder. */}
            <Suspense fallback={null}>{renderPage()}</Suspense>
          </PageErrorBoundary>
        </main>
      </div>
      <Toast notice={notice} tone={noticeTone} action={noticeAction} />
    </div>
  );
}
