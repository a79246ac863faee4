// A note that cannot be opened: when the server finds it deleted (in the trash or in git), the
// notice says so and offers to restore it; any other failure shows the server's error.
import type { DeletedNoteFound, RestoredNote } from "@sorvanta/contract";
import { ApiError, apiRequest } from "./api";
import { callWithNotice } from "./callWithNotice";
import { noteOpenFailureText } from "./fetchNoteTarget";
import { uiTexts, type Locale } from "./texts";
import { undoNow } from "./undoableCall";
import type { Notify } from "./useNotice";

export interface NoteOpenFailure {
  id: string;
  error: unknown;
  locale: Locale;
  notify: Notify;
  /** Opens the note (once it is back). */
  open: (id: string) => unknown;
}

const segment = encodeURIComponent;

async function restore({ id, locale, notify, open }: NoteOpenFailure, title: string): Promise<void> {
  const t = uiTexts[locale];
  const restored = await callWithNotice(
    notify,
    () => apiRequest<RestoredNote>(`/api/deleted-notes/${segment(id)}/restore`, { method: "POST" }),
    t.restoreFailed,
  );
  if (!restored.ok) return;
  await open(id);
  const undo = restored.answer.undo;
  notify(t.noteRestored.replace("{title}", title), {
    action: { label: t.undo, run: () => void undoNow(locale, notify, undo, async () => undefined) },
  });
}

/** Tells why a note did not open; a deleted note's notice offers Restore. */
export async function reportNoteOpenFailure(failure: NoteOpenFailure): Promise<void> {
  const { id, error, locale, notify } = failure;
  if (error instanceof ApiError && error.status === 404) {
    const found = await apiRequest<DeletedNoteFound>(`/api/deleted-notes/${segment(id)}`).catch(() => null);
    if (found) {
      const t = uiTexts[locale];
      notify(t.noteWasDeleted.replace("{title}", found.title), {
        action: { label: t.restoreNote, run: () => restore(failure, found.title) },
      });
      return;
    }
  }
  notify(noteOpenFailureText(id, error), { tone: "error" });
}
