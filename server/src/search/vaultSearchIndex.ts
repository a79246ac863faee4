// The one search index of a running server. At start it comes from the start-up cache when that
// holds one (then brought up to date with the notes changed since), else it is filled from the
// loaded vault index in small chunks, so the server keeps answering meanwhile. Searches wait until
// it is whole; from then on it is kept current note by note from the vault index's change stream.
import type { IndexChange, IndexedNote } from "../index/indexEntries";
import type { VaultIndex } from "../index/vaultIndex";
import { NoteSearchIndex, type SearchSnapshot } from "./NoteSearchIndex";

const BUILD_CHUNK = 250;
/** The start-up cache section that keeps the search index. */
const CACHE_SECTION = "search";

/** What the start-up cache keeps: the index and the vault path of each note it holds. */
interface CachedSearch {
  snapshot: SearchSnapshot;
  paths: string[];
}

/** What the search index follows: the vault index of the process. */
interface Source {
  index: VaultIndex;
}

/** Puts the vault's current version of a note into the index, or takes the note out. */
function sync(ctx: Source, index: NoteSearchIndex, id: string): void {
  // The vault index settles id clashes (a live note wins over an archived copy).
  const note = ctx.index.getNote(id);
  if (!note) index.remove(id);
  else if (index.get(id) !== note) index.upsert(note);
}

function apply(ctx: Source, index: NoteSearchIndex, change: IndexChange): void {
  if (change.kind !== "note") return;
  if (change.note) sync(ctx, index, change.note.id);
  if (change.previous && change.previous.id !== change.note?.id) sync(ctx, index, change.previous.id);
}

const nextTurn = (): Promise<void> => new Promise((resolve) => setImmediate(resolve));

/** The cached index, holding the notes as they were cached (changed ones are synced after). */
function restore(ctx: Source): NoteSearchIndex | null {
  const cache = ctx.index.takeStartupCache();
  const kept = cache?.sections[CACHE_SECTION] as CachedSearch | undefined;
  if (!cache || !kept?.snapshot || !Array.isArray(kept.paths) || kept.paths.length !== kept.snapshot.ids?.length) return null;
  const byId = new Map<string, IndexedNote | undefined>();
  kept.snapshot.ids.forEach((id, i) => byId.set(id, cache.notes.get(kept.paths[i])));
  try {
    return NoteSearchIndex.restore(kept.snapshot, (id) => byId.get(id));
  } catch {
    return null;
  }
}

/**
 * Builds the index; `follow` hands it over to the change stream as soon as it exists, before it is
 * whole (changes to notes not yet synced are harmless: each note is read when its turn comes).
 * Searches wait for the promise, so none sees a partial index.
 */
async function fill(ctx: Source, follow: (index: NoteSearchIndex) => void, after: Promise<void>): Promise<NoteSearchIndex> {
  await after;
  await nextTurn();
  const restored = restore(ctx);
  const index = restored ?? new NoteSearchIndex();
  follow(index);
  // Every id known to the vault or to the cached index whose note differs between the two is
  // synced, so notes changed since the cache was written, and changes that landed before
  // `follow`, are never lost.
  const differing = new Set<string>();
  if (restored) for (const note of restored.notes()) if (ctx.index.getNote(note.id) !== note) differing.add(note.id);
  for (const note of ctx.index.listNotes()) if (index.get(note.id) !== note) differing.add(note.id);
  const ids = [...differing];
  let synced = 0;
  for (let start = 0; start < ids.length; start += BUILD_CHUNK) {
    for (const id of ids.slice(start, start + BUILD_CHUNK)) {
      const before = index.get(id);
      sync(ctx, index, id);
      if (index.get(id) !== before) synced++;
    }
    if (!restored) await nextTurn();
  }
  if (!restored || synced > 0) ctx.index.requestCacheSave();
  return index;
}

/** The one search index of a process, started once the vault index is loaded. */
export class SearchIndexHolder {
  private started: Promise<NoteSearchIndex> | null = null;

  constructor(private readonly ctx: Source) {}

  /**
   * Starts following the vault and filling the index, once `after` settles; call only once the
   * vault index is loaded. Later calls return the same promise.
   */
  start(after: Promise<void> = Promise.resolve()): Promise<NoteSearchIndex> {
    if (this.started) return this.started;
    const ctx = this.ctx;
    let building: NoteSearchIndex | null = null;
    let index: NoteSearchIndex | null = null;
    ctx.index.subscribe((change) => {
      if (building) apply(ctx, building, change);
    });
    this.started = fill(ctx, (b) => (building = b), after).then((whole) => (index = whole));
    ctx.index.addCacheSection(CACHE_SECTION, (): CachedSearch | undefined => {
      // Only a whole index is kept.
      if (!index) return undefined;
      const snapshot = index.snapshot();
      return { snapshot, paths: snapshot.ids.map((id) => (index!.get(id) as IndexedNote).relPath) };
    });
    return this.started;
  }

  /** The index once it holds every note of the vault (starting it now if nothing did). */
  ready(): Promise<NoteSearchIndex> {
    return this.start();
  }
}
