// An action the person can take back: it runs its call, reloads, and shows its notice with an
// Undo button when the server answered with an undo record. Undo sends the record back; a refusal
// (a file changed since) shows the server's hint as an error notice.
import type { UndoRecord } from "@sorvanta/contract";
import { apiRequest } from "./api";
import { callWithNotice } from "./callWithNotice";
import { uiTexts, type Locale } from "./texts";
import type { Notify } from "./useNotice";

export interface UndoableCall<T> {
  locale: Locale;
  notify: Notify;
  call: () => Promise<T>;
  /** The error notice's words when the server sent none. */
  failure: string;
  /** The notice after success. */
  done: (answer: T) => string;
  /** Brings the page up to date, after the action and after its undo. */
  reload: () => Promise<unknown>;
}

/** Sends an undo record back; answers whether it was undone. */
export async function undoNow(locale: Locale, notify: Notify, undo: UndoRecord, reload: () => Promise<unknown>): Promise<boolean> {
  const t = uiTexts[locale];
  const undone = await callWithNotice(
    notify,
    () => apiRequest("/api/undo", { method: "POST", body: JSON.stringify({ undo }) }),
    t.undoFailed,
  );
  if (!undone.ok) return false;
  await reload().catch(() => undefined);
  notify(t.undone);
  return true;
}

/** Runs an undoable action; answers its answer, or null when the call failed (its error shown). */
export async function undoableCall<T extends { undo?: UndoRecord }>(action: UndoableCall<T>): Promise<T | null> {
  const { locale, notify, call, failure, done, reload } = action;
  const outcome = await callWithNotice(notify, call, failure);
  if (!outcome.ok) return null;
  // The action happened: a failed reload leaves the page to the next change event, not the notice.
  await reload().catch(() => undefined);
  const undo = outcome.answer.undo;
  const text = done(outcome.answer);
  if (undo) notify(text, { action: { label: uiTexts[locale].undo, run: () => void undoNow(locale, notify, undo, reload) } });
  else notify(text);
  return outcome.answer;
}
