// The one search index of a running server. It is filled from the loaded vault index in small
// chunks after start-up, so the server keeps answering while a large vault is indexed, and is
// kept current note by note from the vault index's change stream.
import type { ServerContext } from "../context";
import type { IndexChange } from "../index/vaultIndex";
import { NoteSearchIndex } from "./NoteSearchIndex";

const BUILD_CHUNK = 250;

interface Holder {
  index: NoteSearchIndex;
  ready: Promise<NoteSearchIndex>;
}

const holders = new WeakMap<ServerContext, Holder>();

/** Puts the vault's current version of a note into the index, or takes the note out. */
function sync(ctx: ServerContext, index: NoteSearchIndex, id: string): void {
  // The vault index settles id clashes (a live note wins over an archived copy).
  const note = ctx.index.getNote(id);
  if (!note) index.remove(id);
  else if (index.get(id) !== note) index.upsert(note);
}

function apply(ctx: ServerContext, index: NoteSearchIndex, change: IndexChange): void {
  if (change.kind !== "note") return;
  if (change.note) sync(ctx, index, change.note.id);
  if (change.previous && change.previous.id !== change.note?.id) sync(ctx, index, change.previous.id);
}

const nextTurn = (): Promise<void> => new Promise((resolve) => setImmediate(resolve));

async function fill(ctx: ServerContext, index: NoteSearchIndex): Promise<NoteSearchIndex> {
  await nextTurn();
  // Each id is looked up when its turn comes, so changes that land meanwhile are never undone.
  const ids = [...new Set(ctx.index.listNotes().map((note) => note.id))];
  for (let start = 0; start < ids.length; start += BUILD_CHUNK) {
    for (const id of ids.slice(start, start + BUILD_CHUNK)) sync(ctx, index, id);
    await nextTurn();
  }
  return index;
}

/** Starts following the vault and filling the index; call only once the vault index is loaded. */
export function attachSearchIndex(ctx: ServerContext): Holder {
  const existing = holders.get(ctx);
  if (existing) return existing;
  const index = new NoteSearchIndex();
  ctx.index.subscribe((change) => apply(ctx, index, change));
  const holder: Holder = { index, ready: fill(ctx, index) };
  holders.set(ctx, holder);
  return holder;
}

/** The context's search index once it holds every note of the vault. */
export function searchIndexReady(ctx: ServerContext): Promise<NoteSearchIndex> {
  return attachSearchIndex(ctx).ready;
}
