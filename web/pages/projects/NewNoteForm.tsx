import type { FormEvent } from "react";
import { NOTE_TYPES, type NoteType } from "@sorvanta/contract";
import { uiTexts, type Locale } from "../../foundation/texts";
import { typeSymbol } from "../shared/typeSymbol";
import type { NewNoteDraft } from "./newNoteDraft";
import { submitNewNote } from "./submitNewNote";

export interface NewNoteFormProps {
  locale: Locale;
  /** The project whose page is shown; the note is created there. */
  currentProject: string;
  draft: NewNoteDraft;
  onDraftChange: (draft: NewNoteDraft) => void;
  /** Closes the form and keeps its content. */
  onClose: () => void;
  onOpenNote: (id: string) => unknown;
  onNotify: (message: string) => void;
}

export function NewNoteForm(props: NewNoteFormProps) {
  const { locale, currentProject, draft, onDraftChange, onClose, onOpenNote, onNotify } = props;
  const edit = (change: Partial<NewNoteDraft>) => onDraftChange({ ...draft, ...change });
  const submit = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    void submitNewNote(currentProject, draft, { onClose, onDraftChange, onOpenNote, onNotify });
  };
  return (
    <div className="sv-modal-backdrop" onClick={onClose}>
      <form className="sv-modal" role="dialog" aria-modal="true" onClick={(event) => event.stopPropagation()} onSubmit={submit}>
        <h3>{`${uiTexts[locale].newNote} · [${currentProject}]`}</h3>
        <div className="sv-inline-form">
          <select aria-label="Type" value={draft.type} onChange={(event) => edit({ type: event.target.value as NoteType })}>
            {NOTE_TYPES.map((type) => (
              <option key={type} value={type}>{`${typeSymbol(type) ?? ""} ${type}`}</option>
            ))}
          </select>
          <input
            data-testid="new-note-title"
            required
            maxLength={60}
            placeholder="Title (≤60 chars)"
            value={draft.title}
            onChange={(event) => edit({ title: event.target.value })}
          />
        </div>
        <input
          data-testid="new-note-conclusion"
          required
          maxLength={120}
          placeholder="One-line conclusion (≤120 chars, no fluff)"
          value={draft.conclusion}
          onChange={(event) => edit({ conclusion: event.target.value })}
        />
        <textarea
          data-testid="new-note-bullets"
          rows={4}
          placeholder="Key points (one per line, ≤5 lines)"
          value={draft.bulletsText}
          onChange={(event) => edit({ bulletsText: event.target.value })}
        />
        <input
          placeholder="Recall cue question (optional, e.g. Why did step 1200 diverge?)"
          value={draft.cue}
          onChange={(event) => edit({ cue: event.target.value })}
        />
        <div className="sv-btn-row end">
          <button type="button" onClick={onClose}>
            Cancel
          </button>
          <button type="submit" className="primary" data-testid="new-note-submit">
            Create
          </button>
        </div>
      </form>
    </div>
  );
}
