// An active decision of the same project that a new one reads nearly the same as, by the measure
// the clean-up page uses for near-duplicates: a new decision should supersede it, not sit beside it.
import type { IndexedNote } from "../index/indexEntries";
import { DUPLICATE_THRESHOLD, nearDuplicates } from "../insights/nearDuplicates";

const NEW = "\0new";

export function similarDecision(notes: readonly IndexedNote[], project: string, text: string): IndexedNote | undefined {
  const active = notes.filter((n) => n.project === project && n.type === "decision" && n.status === "active" && !n.archived);
  if (active.length === 0) return undefined;
  const pairs = nearDuplicates(
    [{ id: NEW, text }, ...active.map((n) => ({ id: n.id, text: `${n.title}\n${n.conclusion}` }))],
    DUPLICATE_THRESHOLD,
  );
  const best = pairs.find((p) => p.a === NEW || p.b === NEW);
  if (!best) return undefined;
  const id = best.a === NEW ? best.b : best.a;
  return active.find((n) => n.id === id);
}
