import { uiTexts, type Locale } from "../../foundation/texts";
import { typeSymbol } from "../shared/typeSymbol";
import { groupProjectNotes } from "./groupProjectNotes";
import type { NoteSummary, ProjectHome } from "@sorvanta/contract";

export interface ProjectPageProps {
  locale: Locale;
  currentProject: string;
  /** The last home loaded; it may still belong to the previous project until the new one arrives. */
  projectHome: ProjectHome | null | undefined;
  onOpenNote: (id: string) => void;
  openDocument: (path: string) => void;
  /** Opens the new-note form (the shell sets `newNoteOpen`). */
  onNewNote: () => void;
  /** Closes an open to-do; without it the page offers no Done button. */
  onMarkDone?: (id: string) => void;
}

// Month and day only: the year is dropped and a time of day, when the server sends one, too.
const shortDate = (note: NoteSummary) => (note.created ?? "").slice(5, 10);

export function ProjectPage({ locale, currentProject, projectHome, onOpenNote, openDocument, onNewNote, onMarkDone }: ProjectPageProps) {
  const t = uiTexts[locale];
  const home: Partial<ProjectHome> = projectHome ?? {};
  const { byType, superseded, done } = groupProjectNotes(home.notes ?? []);
  const heading = currentProject === "library" ? `📚 ${t.library}` : `📁 ${currentProject}`;
  return (
    <div className="sv-page">
      <div className="sv-project-banner">
        <div>
          <h2>
            {heading}
            {home.statusStale === true && <span className="sv-warn-tag">{t.statusStaleWarn}</span>}
          </h2>
          {home.header && <pre className="sv-home-header">{home.header}</pre>}
        </div>
        <div className="sv-btn-row">
          {home.relPath && (
            <button type="button" onClick={() => openDocument(home.relPath ?? "")}>
              {`🗺️ ${t.editIndexMap}`}
            </button>
          )}
          <button type="button" className="primary" data-testid="btn-new-note" onClick={onNewNote}>
            {t.newNote}
          </button>
        </div>
      </div>
      {byType.map(({ type, notes }) => (
        <section className="sv-card" key={type}>
          <h3>{`${typeSymbol(type) ?? ""} ${type.toUpperCase()} (${notes.length})`}</h3>
          <div className="sv-notes-list">
            {notes.map((note) => (
              <div className="sv-note-row" key={note.id} data-testid={`note-card-${note.id}`} onClick={() => onOpenNote(note.id)}>
                <span className="sv-note-date">{shortDate(note)}</span>
                <strong>{note.title}</strong>
                {note.conclusion !== "" && <span className="sv-note-conc">{`— ${note.conclusion}`}</span>}
                {note.by !== undefined && note.by !== "human" && <span className="sv-author-tag">{note.by}</span>}
                {onMarkDone && note.type === "todo" && (
                  <button
                    type="button"
                    data-testid={`todo-done-${note.id}`}
                    title={t.markDoneTitle}
                    onClick={(event) => {
                      // The row opens the note; the button only closes the to-do.
                      event.stopPropagation();
                      onMarkDone(note.id);
                    }}
                  >
                    {`✓ ${t.markDone}`}
                  </button>
                )}
              </div>
            ))}
          </div>
        </section>
      ))}
      {done.length > 0 && (
        <details className="sv-card" data-testid="done-todos">
          <summary>{`✓ ${t.doneTodos} (${done.length})`}</summary>
          {done.map((note) => (
            <div className="sv-note-row muted" key={note.id} onClick={() => onOpenNote(note.id)}>
              {`${shortDate(note)} ${note.title}`}
            </div>
          ))}
        </details>
      )}
      {superseded.length > 0 && (
        <details className="sv-card">
          <summary>{`Superseded (${superseded.length})`}</summary>
          {superseded.map((note) => (
            <div className="sv-note-row muted" key={note.id} onClick={() => onOpenNote(note.id)}>
              {`${shortDate(note)} ${note.title} — ${note.conclusion}`}
            </div>
          ))}
        </details>
      )}
    </div>
  );
}
