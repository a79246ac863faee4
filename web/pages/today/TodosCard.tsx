import { uiTexts, type Locale } from "../../foundation/texts";
import type { NoteSummary } from "@sorvanta/contract";

export interface TodosCardProps {
  locale: Locale;
  todos: NoteSummary[];
  onOpenNote: (id: string) => void;
}

export function TodosCard({ locale, todos, onOpenNote }: TodosCardProps) {
  return (
    <section className="sv-card">
      <h3>{`☐ ${uiTexts[locale].openTodos}`}</h3>
      {todos.map((todo) => (
        <div className="sv-note-row" key={todo.id} onClick={() => onOpenNote(todo.id)}>
          <span>
            {`[${todo.project}] `}
            <strong>{todo.title}</strong>
            {` — ${todo.conclusion}`}
          </span>
        </div>
      ))}
      {todos.length === 0 && <p className="sv-muted">All clear!</p>}
    </section>
  );
}
