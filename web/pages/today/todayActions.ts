import { apiRequest, type ApiRequestOptions } from "../../foundation/api";
import { uiTexts, type Locale } from "../../foundation/texts";
import { undoableCall } from "../../foundation/undoableCall";
import type { Notify } from "../../foundation/useNotice";
import type { DeletedLine, DeletedNote, JournalEntry, NoteSummary } from "@sorvanta/contract";
import { markTodoDone } from "../shared/markTodoDone";

/** The shell operations a Today action needs to reload what it changed. */
export interface TodayReloads {
  loadToday: () => Promise<unknown>;
  loadBootstrap: () => Promise<unknown>;
  onNotify: Notify;
  /** The language of the notices; English when absent. */
  locale?: Locale;
}

// Proposals are decided through proposalActions.ts: their refusals are shown, not swallowed.
export interface TodayActions {
  deleteJournalLine: (entry: JournalEntry) => Promise<void>;
  keepNote: (id: string) => Promise<void>;
  compressNote: (id: string) => Promise<void>;
  deleteNote: (id: string) => Promise<void>;
  archiveProject: (project: string) => Promise<void>;
  confirmFresh: (docPath: string) => Promise<void>;
  /** Closes a to-do (status done); a refusal shows the server's error and hint. */
  markTodoDone: (todo: Pick<NoteSummary, "id" | "title">) => Promise<void>;
}

// The other Today actions report no failure: a failed call or reload leaves the page as it was.
async function quietly(steps: () => Promise<void>): Promise<void> {
  try {
    await steps();
  } catch {
    // Nothing to show; the next reload or change event brings the page up to date.
  }
}

function json(method: ApiRequestOptions["method"], body: object): ApiRequestOptions {
  return { method, body: JSON.stringify(body) };
}

// Ids and names come from vault data; encoding keeps a stray "/" or ".." from reaching another endpoint.
const segment = encodeURIComponent;

/** Each action waits for its call, then runs its reloads one after another in the order the badge needs. */
export function todayActions(reloads: TodayReloads): TodayActions {
  const { loadToday, loadBootstrap, onNotify, locale = "en" } = reloads;
  const t = uiTexts[locale];
  // Deletions show their failure, and on success a notice with Undo.
  const undoable = <T extends { undo?: DeletedNote["undo"] }>(call: () => Promise<T>, failure: string, done: string) =>
    undoableCall({ locale, notify: onNotify, call, failure, done: () => done, reload: loadToday }).then(() => undefined);
  return {
    deleteJournalLine: (entry) =>
      undoable(
        () => apiRequest<DeletedLine>("/api/journal", json("DELETE", { date: entry.date, raw: entry.raw })),
        t.deleteLineFailed,
        t.lineDeleted,
      ),
    keepNote: (id) =>
      quietly(async () => {
        await apiRequest(`/api/notes/${segment(id)}`, json("PATCH", { reviewed: true }));
        await loadToday();
      }),
    compressNote: (id) =>
      quietly(async () => {
        await apiRequest(`/api/notes/${segment(id)}/compress`, { method: "POST" });
        await loadToday();
        onNotify("Compressed");
      }),
    deleteNote: (id) =>
      undoable(() => apiRequest<DeletedNote>(`/api/notes/${segment(id)}`, { method: "DELETE" }), t.deleteNoteFailed, t.noteDeleted),
    archiveProject: (project) =>
      quietly(async () => {
        await apiRequest(`/api/projects/${segment(project)}/archive`, { method: "POST" });
        // Bootstrap first, so the sidebar and quick bar lose the project before Today changes.
        await loadBootstrap();
        await loadToday();
      }),
    confirmFresh: (docPath) =>
      quietly(async () => {
        await apiRequest("/api/docs/confirm-fresh", json("POST", { path: docPath }));
        await loadToday();
      }),
    markTodoDone: async (todo) => {
      if (await markTodoDone(todo.id, todo.title, t, onNotify)) await loadToday().catch(() => undefined);
    },
  };
}
