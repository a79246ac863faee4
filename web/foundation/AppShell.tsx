import { useCallback, useEffect, useRef, useState, type ReactNode } from "react";
import { apiRequest, subscribeVaultChanges } from "./api";
import {
  emptyPageLoaders,
  emptySearchFilters,
  emptyTimelineFilters,
  initialNewNoteDraft,
  type NewNoteDraft,
  type PageLoaders,
  type SearchFilters,
  type TimelineFilters,
} from "./pageData";
import { fetchNoteTarget, noteOpenFailureText } from "./fetchNoteTarget";
import { PageErrorBoundary } from "./PageErrorBoundary";
import { errorText, fieldOf, textList, textOf } from "./recordFields";
import { hasSyncConflicts, syncChipText, todayBadgeCount } from "./shellChips";
import { Sidebar } from "./Sidebar";
import { detectLocale, uiTexts, type Locale } from "./texts";
import { Toast } from "./Toast";
import { TopBar } from "./TopBar";
import type { Bootstrap, LlmSettings, PageId, TodayData } from "./types";
import { useNotice } from "./useNotice";
import { useQuickLogShortcuts } from "./useQuickLogShortcuts";
import { DocumentView } from "../editor/DocumentView";
import { SettingsView } from "../pages/settings/SettingsView";
import {
  CardsView,
  createProject,
  InsightsView,
  NewNoteForm,
  ProjectPage,
  SearchPage,
  TeamView,
  TimelinePage,
  TodayPage,
  type ProjectHome,
  type SearchHit,
  type TimelineData,
} from "../pages";

interface AppShellProps {
  /** Loads of the project, search and timeline pages (main.tsx passes the real ones; tests may not). */
  loaders?: PageLoaders;
}

/** The root component: owns every piece of state that more than one page needs. */
export function AppShell({ loaders = emptyPageLoaders }: AppShellProps) {
  const [locale, setLocale] = useState<Locale>(() => detectLocale());
  const [bootstrap, setBootstrap] = useState<Bootstrap | null>(null);
  const [todayData, setTodayData] = useState<TodayData | null>(null);
  const [page, setPage] = useState<PageId>("today");
  const [focusNoteId, setFocusNoteId] = useState<string | null>(null);
  const [currentProject, setCurrentProject] = useState("inbox");
  const [docPath, setDocPath] = useState("");
  const [noteId, setNoteId] = useState<string | null>(null);
  const [externalVersion, setExternalVersion] = useState(0);
  const [notice, notify] = useNotice();
  const [quickText, setQuickText] = useState("");
  const [quickSymbol, setQuickSymbol] = useState("");
  const [quickProject, setQuickProject] = useState("inbox");
  const [projectHome, setProjectHome] = useState<unknown>(null);
  const [searchQuery, setSearchQuery] = useState("");
  const [searchFilters, setSearchFilters] = useState<SearchFilters>(emptySearchFilters);
  const [searchHits, setSearchHits] = useState<unknown[]>([]);
  const [timelineData, setTimelineData] = useState<unknown>(null);
  const [timelineFilters, setTimelineFilters] = useState<TimelineFilters>(emptyTimelineFilters);
  // Working copies for the settings page, refreshed by every bootstrap load.
  const [remoteField, setRemoteField] = useState("");
  const [repoDirField, setRepoDirField] = useState("");
  const [modelSettings, setModelSettings] = useState<LlmSettings | null>(null);
  const [newNoteOpen, setNewNoteOpen] = useState(false);
  const [newNoteDraft, setNewNoteDraft] = useState<NewNoteDraft>(initialNewNoteDraft);

  const quickInput = useRef<HTMLInputElement>(null);
  const loadersRef = useRef(loaders);
  loadersRef.current = loaders;
  const texts = uiTexts[locale];

  const loadBootstrap = useCallback(async (): Promise<Bootstrap> => {
    const record = await apiRequest<Bootstrap>("/api/bootstrap");
    setBootstrap(record);
    const sync = fieldOf(record, "sync");
    setRemoteField(textOf(fieldOf(sync, "remoteUrl")));
    const cwd = textOf(fieldOf(record, "cwd"));
    setRepoDirField((field) => (field === "" ? cwd : field));
    const llm = fieldOf(fieldOf(record, "config"), "llm");
    setModelSettings(llm !== null && typeof llm === "object" ? (llm as LlmSettings) : null);
    const projects = textList(fieldOf(record, "projects"));
    if (projects.length > 0) setQuickProject((current) => (projects.includes(current) ? current : projects[0]));
    return record;
  }, []);

  const loadToday = useCallback(async (): Promise<TodayData> => {
    const record = await apiRequest<TodayData>("/api/today");
    setTodayData(record);
    return record;
  }, []);

  const openNote = useCallback(
    async (id: string) => {
      try {
        const target = await fetchNoteTarget(id);
        setDocPath(target.docPath);
        setNoteId(target.noteId);
        setPage("doc");
      } catch (error) {
        notify(noteOpenFailureText(id, error));
      }
    },
    [notify],
  );

  const openDocument = useCallback((path: string) => {
    setDocPath(path);
    setNoteId(null);
    setPage("doc");
  }, []);

  const openEvolution = useCallback((id: string) => {
    setFocusNoteId(id);
    setPage("insights");
  }, []);

  // Start: both records together, one change subscription for the shell's whole life.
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

  useQuickLogShortcuts(quickInput);

  // Page-data rule: the load of the page shown, and only that one. Failures keep what was shown.
  useEffect(() => {
    const load = loadersRef.current;
    if (page === "project") {
      load.loadProjectHome(currentProject).then(
        (home) => home !== undefined && setProjectHome(home),
        () => {},
      );
    } else if (page === "search") {
      load.runSearch(searchQuery, searchFilters).then(
        (hits) => Array.isArray(hits) && setSearchHits(hits),
        () => {},
      );
    } else if (page === "timeline") {
      load.loadTimeline(timelineFilters).then(
        (data) => data !== undefined && setTimelineData(data),
        () => {},
      );
    }
  }, [page, currentProject, externalVersion, searchQuery, searchFilters, timelineFilters]);

  const localeRef = useRef(locale);
  localeRef.current = locale;

  const submitQuickLog = async () => {
    const text = quickText.trim();
    if (text === "") return;
    try {
      await apiRequest("/api/journal", {
        method: "POST",
        body: JSON.stringify({ text, ...(quickSymbol ? { symbol: quickSymbol } : {}), project: quickProject }),
      });
    } catch (error) {
      notify(errorText(error) || "Failed to append journal");
      return;
    }
    setQuickText("");
    setQuickSymbol("");
    try {
      await loadToday();
      notify(localeRef.current === "zh" ? "已记入今日日志" : "Logged to today's journal");
    } catch (error) {
      notify(errorText(error) || "Failed to append journal");
    }
  };

  const navigate = (target: PageId) => {
    if (target === "insights") setFocusNoteId(null);
    setPage(target);
  };

  const openProject = (name: string) => {
    setCurrentProject(name);
    setQuickProject(name);
    setPage("project");
  };

  const openLibrary = () => {
    setCurrentProject("library");
    setPage("project");
  };

  const startCreateProject = () => void createProject({ locale, loadBootstrap, onNotify: notify, onProjectCreated: openProject });

  // The search button and Enter run the shown query again, outside the page-data rule.
  const runSearchNow = () => {
    loadersRef.current.runSearch(searchQuery, searchFilters).then(
      (hits) => Array.isArray(hits) && setSearchHits(hits),
      () => {},
    );
  };

  const bootstrapProjects = Array.isArray(fieldOf(bootstrap, "projects")) ? textList(fieldOf(bootstrap, "projects")) : null;

  // The one place where `page` becomes what the main area shows. Pages without a component yet
  // (cards, insights, team, settings) draw nothing; the frame and quick log work without them.
  const renderPage = (): ReactNode => {
    switch (page) {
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
          <ProjectPage
            locale={locale}
            currentProject={currentProject}
            projectHome={projectHome as ProjectHome | null}
            onOpenNote={openNote}
            openDocument={openDocument}
            onNewNote={() => setNewNoteOpen(true)}
          />
        );
      case "search":
        return (
          <SearchPage
            locale={locale}
            projects={bootstrapProjects ?? []}
            searchQuery={searchQuery}
            onSearchQueryChange={setSearchQuery}
            searchFilters={searchFilters}
            onSearchFiltersChange={setSearchFilters}
            searchHits={searchHits as SearchHit[]}
            onRunSearch={runSearchNow}
            onOpenNote={openNote}
          />
        );
      case "timeline":
        return (
          <TimelinePage
            locale={locale}
            timelineData={timelineData as TimelineData | null}
            timelineFilters={timelineFilters}
            onTimelineFiltersChange={setTimelineFilters}
            onOpenNote={openNote}
          />
        );
      case "cards":
        return <CardsView locale={locale} onOpenNote={openNote} onNotify={notify} />;
      case "insights":
        return <InsightsView locale={locale} focusNoteId={focusNoteId} onOpenNote={openNote} onNotify={notify} />;
      case "settings":
        return (
          <SettingsView
            locale={locale}
            bootstrap={bootstrap}
            remoteField={remoteField}
            onRemoteFieldChange={setRemoteField}
            repoDirField={repoDirField}
            onRepoDirFieldChange={setRepoDirField}
            modelSettings={modelSettings}
            onModelSettingsChange={setModelSettings}
            loadBootstrap={loadBootstrap}
            onNotify={notify}
          />
        );
      case "doc":
        return docPath === "" ? null : (
          <DocumentView
            docPath={docPath}
            noteId={noteId ?? undefined}
            locale={locale}
            externalVersion={externalVersion}
            onSelectNote={openNote}
            onOpenEvolution={openEvolution}
            onNotify={notify}
          />
        );
      case "team":
        return <TeamView locale={locale} onNotify={notify} />;
      default:
        return null;
    }
  };

  // What the main area shows, beyond the page: a page that failed on one document, project or
  // note is drawn again for the next one, without remounting a page that did not fail.
  const shownOnPage =
    page === "doc"
      ? `doc\u0000${docPath}\u0000${noteId ?? ""}`
      : page === "project"
        ? `project\u0000${currentProject}`
        : page === "insights"
          ? `insights\u0000${focusNoteId ?? ""}`
          : page;

  return (
    <div className="sv-shell">
      <TopBar
        locale={locale}
        onBrandClick={() => setPage("today")}
        onToggleLocale={() => setLocale((current) => (current === "en" ? "zh" : "en"))}
        quickBar={{
          texts,
          projects: bootstrapProjects,
          text: quickText,
          symbol: quickSymbol,
          project: quickProject,
          inputRef: quickInput,
          onTextChange: setQuickText,
          onSymbolChange: setQuickSymbol,
          onProjectChange: setQuickProject,
          onSubmit: () => void submitQuickLog(),
        }}
      />
      <div className="sv-body">
        <Sidebar
          texts={texts}
          page={page}
          currentProject={currentProject}
          projects={bootstrapProjects ?? []}
          todayBadge={todayBadgeCount(todayData, bootstrap)}
          syncConflicts={hasSyncConflicts(bootstrap)}
          syncChip={syncChipText(bootstrap)}
          onNavigate={navigate}
          onOpenProject={openProject}
          onOpenLibrary={openLibrary}
          onCreateProject={startCreateProject}
        />
        <main className="sv-main">
          <PageErrorBoundary key={page} shown={shownOnPage}>
            {renderPage()}
          </PageErrorBoundary>
        </main>
      </div>
      {newNoteOpen && (
        <NewNoteForm
          locale={locale}
          currentProject={currentProject}
          draft={newNoteDraft}
          onDraftChange={setNewNoteDraft}
          onClose={() => setNewNoteOpen(false)}
          onOpenNote={openNote}
          onNotify={notify}
        />
      )}
      <Toast notice={notice} />
    </div>
  );
}
