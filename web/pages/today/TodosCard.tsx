import { uiTexts, type Locale } from "../../foundation/texts";
import type { NoteSummary } from "@sorvanta/contract";

export interface TodosCardProps {
  locale: Locale;
  todos: NoteSummary[];
  onOpenNote: (id: string) => void;
  /** Closes a to-do; without it the card offers no Done button. */
  onDone?: (todo: NoteSummary) => void;
}

export function TodosCard({ locale, todos, onOpenNote, onDone }: TodosCardProps) {
  const t = uiTexts[locale];
  return (
    <section className="sv-card">
      <h3>{`☐ ${t.openTodos}`}</h3>
      {todos.map((todo) => (
        <div className="sv-note-row" key={todo.id} onClick={() => onOpenNote(todo.id)}>
          <span>
            {`[${todo.project}] `}
            <strong>{todo.title}</strong>
            {todo.conclusion ? ` — ${todo.conclusion}` : ""}
          </span>
          {onDone && (
            <button
              type="button"
              data-testid={`todo-done-${todo.id}`}
              title={t.markDoneTitle}
              onClick={(event) => {
                // The row opens the note; the button only closes the to-do.
                event.stopPropagation();
                onDone(todo);
              }}
            >
              {`✓ ${t.markDone}`}
            </button>
          )}
        </div>
      ))}
      {todos.length === 0 && <p className="sv-muted">All clear!</p>}
    </section>
  );
}
