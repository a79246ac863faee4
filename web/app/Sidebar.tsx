import { activateOnEnter } from "../foundation/activateOnEnter";
import type { UiTextRecord } from "../foundation/texts";
import type { NavPage, Route } from "./route";

interface NavEntry {
  page: NavPage;
  icon: string;
  label: keyof UiTextRecord;
}

const NAV_ENTRIES: readonly NavEntry[] = [
  { page: "today", icon: "☀️", label: "navToday" },
  { page: "search", icon: "🔍", label: "navSearch" },
  { page: "timeline", icon: "📅", label: "navTimeline" },
  { page: "cards", icon: "🃏", label: "navCards" },
  { page: "insights", icon: "🧬", label: "navInsights" },
  { page: "team", icon: "🏢", label: "navTeam" },
  { page: "settings", icon: "⚙️", label: "navSettings" },
];

interface SidebarProps {
  texts: UiTextRecord;
  route: Route;
  projects: string[];
  todayBadge: number;
  syncConflicts: boolean;
  syncChip: string;
  /** The last sync's failure, "" when none: the chip then shows its error state. */
  syncFailure?: string;
  onNavigate(page: NavPage): void;
  onOpenProject(name: string): void;
  onOpenLibrary(): void;
  onCreateProject(): void;
}

export function Sidebar(props: SidebarProps) {
  const { texts, route } = props;
  const openSettings = () => props.onNavigate("settings");
  const projectActive = (name: string) => (route.page === "project" && route.name === name ? "active" : undefined);

  return (
    <aside className="sv-sidebar">
      <nav className="sv-nav-group">
        {NAV_ENTRIES.map((entry) => (
          <button
            key={entry.page}
            type="button"
            data-testid={`nav-${entry.page}`}
            className={route.page === entry.page ? "active" : undefined}
            onClick={() => props.onNavigate(entry.page)}
          >
            <span>
              {entry.icon} {texts[entry.label]}
            </span>
            {entry.page === "today" && props.todayBadge > 0 && <span className="sv-badge">{props.todayBadge}</span>}
            {entry.page === "settings" && props.syncConflicts && <span className="sv-badge warn">!</span>}
          </button>
        ))}
      </nav>
      <section className="sv-sidebar-section">
        <div className="sv-sec-head">
          <span>{texts.projects}</span>
          <button type="button" onClick={props.onCreateProject}>
            {texts.newProject}
          </button>
        </div>
        <div className="sv-proj-list">
          {props.projects.map((name) => (
            <button
              key={name}
              type="button"
              data-testid={`proj-${name}`}
              className={projectActive(name)}
              onClick={() => props.onOpenProject(name)}
            >
              <span>📁 {name}</span>
            </button>
          ))}
          <button type="button" data-testid="proj-library" className={projectActive("library")} onClick={props.onOpenLibrary}>
            <span>📚 {texts.library}</span>
          </button>
        </div>
      </section>
      <footer className="sv-sidebar-footer">
        <div
          className={props.syncFailure ? "sv-sync-chip error" : "sv-sync-chip"}
          role="button"
          tabIndex={0}
          title={props.syncFailure ? texts.syncFailedChip.replace("{error}", props.syncFailure) : undefined}
          data-testid="sync-chip"
          onClick={openSettings}
          onKeyDown={activateOnEnter(openSettings)}
        >
          {props.syncChip}
        </div>
      </footer>
    </aside>
  );
}
