// Texts and counts the sidebar derives from the two shell records.
import { fieldOf, listOf, numberOf, textOf } from "../foundation/recordFields";
import type { Bootstrap, TodayData } from "@sorvanta/contract";

export function syncChipText(bootstrap: Bootstrap | null): string {
  const sync = fieldOf(bootstrap, "sync");
  if (textOf(fieldOf(sync, "remoteUrl")) === "") return "○ Local git";
  const branch = textOf(fieldOf(sync, "branch")) || "main";
  // A failed sync must not look like a healthy one: the arrows give way to a warning sign.
  const mark = syncFailure(bootstrap) ? "⚠" : "⇄";
  return `${mark} ${branch} ↑${numberOf(fieldOf(sync, "ahead"))} ↓${numberOf(fieldOf(sync, "behind"))}`;
}

/** What the last sync or background fetch failed with, or "" when it did not. */
export function syncFailure(bootstrap: Bootstrap | null): string {
  return textOf(fieldOf(fieldOf(fieldOf(bootstrap, "sync"), "problem"), "error"));
}

/** Today's unreviewed agent notes plus the pending proposals; each record may be missing. */
export function todayBadgeCount(today: TodayData | null, bootstrap: Bootstrap | null): number {
  return listOf(fieldOf(today, "todayAgentNotes")).length + listOf(fieldOf(bootstrap, "proposals")).length;
}

export function hasSyncConflicts(bootstrap: Bootstrap | null): boolean {
  return listOf(fieldOf(fieldOf(bootstrap, "sync"), "conflicts")).length > 0;
}
