// The hygiene card's two actions: both move files to the trash, so both answer with Undo; a
// failure shows the server's error and hint, and nothing is reloaded.
import type { DuplicateFinding, MergeAnswer, OrphansRemoved } from "@sorvanta/contract";
import { apiRequest } from "../../foundation/api";
import { listOf } from "../../foundation/recordFields";
import { uiTexts, type Locale } from "../../foundation/texts";
import { undoableCall } from "../../foundation/undoableCall";
import type { Notify } from "../../foundation/useNotice";

export interface HygieneDeps {
  locale: Locale;
  notify: Notify;
  /** Loads the page again, after the action and after its undo. */
  reload: () => Promise<unknown>;
}

const post = (body?: object) => ({ method: "POST" as const, ...(body ? { body: JSON.stringify(body) } : {}) });

export async function cleanOrphanAssets({ locale, notify, reload }: HygieneDeps): Promise<void> {
  await undoableCall({
    locale,
    notify,
    call: () => apiRequest<OrphansRemoved>("/api/cleanup/orphan-assets", post()),
    failure: uiTexts[locale].cleanOrphansFailed,
    done: (answer) => `Removed ${listOf(answer.removed).length} orphan images`,
    reload,
  });
}

/** Merge always keeps note A of the pair and drops note B, as the server listed them. */
export async function mergeDuplicates({ locale, notify, reload }: HygieneDeps, pair: DuplicateFinding): Promise<void> {
  await undoableCall({
    locale,
    notify,
    call: () => apiRequest<MergeAnswer>("/api/cleanup/merge", post({ keepId: pair.noteA.id, dropId: pair.noteB.id })),
    failure: uiTexts[locale].mergeFailed,
    done: () => "Merged duplicate notes",
    reload,
  });
}
