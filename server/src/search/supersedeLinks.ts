// Which note replaced which: a note names the older note it supersedes, and search needs the other
// direction, to mark an older hit and to list it after the note that replaced it.
import type { SearchableNote, SearchHit } from "./types";

/** The older note's id → the ids of the notes that say they supersede it. */
export class SupersedeLinks {
  private readonly m_replacedBy = new Map<string, Set<string>>();

  get size(): number {
    return this.m_replacedBy.size;
  }

  add(note: Pick<SearchableNote, "id" | "supersedes">): void {
    if (!note.supersedes || note.supersedes === note.id) return;
    let newer = this.m_replacedBy.get(note.supersedes);
    if (!newer) this.m_replacedBy.set(note.supersedes, (newer = new Set()));
    newer.add(note.id);
  }

  remove(note: Pick<SearchableNote, "id" | "supersedes">): void {
    if (!note.supersedes) return;
    const newer = this.m_replacedBy.get(note.supersedes);
    newer?.delete(note.id);
    if (newer?.size === 0) this.m_replacedBy.delete(note.supersedes);
  }

  /** The newest indexed note that supersedes `id`, if any. */
  replacementOf(id: string, noteOf: (id: string) => SearchableNote | undefined): SearchableNote | undefined {
    let best: SearchableNote | undefined;
    for (const newerId of this.m_replacedBy.get(id) ?? []) {
      const newer = noteOf(newerId);
      if (newer && (!best || newer.created > best.created)) best = newer;
    }
    return best;
  }
}

/**
 * The hits in their order, except that a superseded hit whose replacement is also a hit comes
 * right after that replacement (a chain keeps newest first). Hits caught in a supersedes cycle
 * keep their place at the end.
 */
export function placeAfterReplacements(hits: readonly SearchHit[]): SearchHit[] {
  const present = new Set(hits.map((h) => h.id));
  const waiting = new Map<string, SearchHit[]>();
  const out: SearchHit[] = [];
  const placed = new Set<string>();
  const place = (hit: SearchHit) => {
    out.push(hit);
    placed.add(hit.id);
    const followers = waiting.get(hit.id) ?? [];
    waiting.delete(hit.id);
    for (const follower of followers) place(follower);
  };
  for (const hit of hits) {
    const newer = hit.supersededBy?.id;
    if (newer && present.has(newer) && !placed.has(newer)) {
      const list = waiting.get(newer) ?? [];
      list.push(hit);
      waiting.set(newer, list);
    } else place(hit);
  }
  for (const hit of hits) if (!placed.has(hit.id)) out.push(hit);
  return out;
}
