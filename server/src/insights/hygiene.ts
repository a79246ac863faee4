// GET /api/cleanup and POST /api/cleanup/orphan-assets: near-duplicates, stale to-dos, orphan images.
import type { CleanupFindings, OrphansRemoved } from "@sorvanta/contract/insightsRecords";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import type { IndexedNote } from "../index/indexEntries";
import type { VaultIndex } from "../index/vaultIndex";
import { daysBetween, localDay } from "../vault/clock";
import { DUPLICATE_THRESHOLD, nearDuplicates } from "./nearDuplicates";
import type { NotesVersion } from "./notesVersion";
import { findOrphanAssets } from "./orphanAssets";
import { moveToTrash } from "../undo/trash";
import { trashed } from "../undo/undoFiles";
import type { UndoFile } from "@sorvanta/contract/undoRecords";

/** An open to-do older than this many days is stale. */
export const STALE_TODO_DAYS = 14;
/** Longest lists the page gets; the oldest to-dos and the closest pairs come first. */
export const LIST_LIMIT = 50;

const byCreated = (a: IndexedNote, b: IndexedNote) => (a.created < b.created ? -1 : a.created > b.created ? 1 : a.id < b.id ? -1 : 1);

let dupMemo: { index: VaultIndex; version: number; pairs: ReturnType<typeof duplicatePairs> } | null = null;

function duplicatePairs(ctx: VaultAccess) {
  const live = ctx.index
    .listNotes()
    .filter((n) => !n.archived && n.status !== "superseded")
    .sort(byCreated);
  const byId = new Map(live.map((n) => [n.id, n]));
  // The older note of a pair comes first: it is the one a merge keeps.
  const pairs = nearDuplicates(live.map((n) => ({ id: n.id, text: `${n.title}\n${n.conclusion}` })));
  return pairs
    .map((p) => ({ a: byId.get(p.a)!, b: byId.get(p.b)!, score: p.score }))
    .filter(({ a, b }) => a.supersedes !== b.id && b.supersedes !== a.id)
    .slice(0, LIST_LIMIT)
    .map(({ a, b, score }) => ({
      noteA: { id: a.id, title: a.title, project: a.project },
      noteB: { id: b.id, title: b.title, project: b.project },
      score: Math.round(score * 100) / 100,
    }));
}

function staleTodos(ctx: VaultAccess, today: string) {
  return ctx.index
    .listNotes()
    .filter((n) => !n.archived && n.type === "todo" && n.status !== "done" && n.status !== "superseded")
    .map((n) => ({ n, ageDays: daysBetween(n.created.slice(0, 10), today) }))
    .filter(({ ageDays }) => ageDays > STALE_TODO_DAYS)
    .sort((x, y) => y.ageDays - x.ageDays || (x.n.id < y.n.id ? -1 : 1))
    .slice(0, LIST_LIMIT)
    .map(({ n, ageDays }) => ({ id: n.id, project: n.project, title: n.title, ageDays }));
}

export async function cleanupFindings(ctx: VaultAccess, notesVersion: NotesVersion, now = new Date()): Promise<CleanupFindings> {
  const version = notesVersion.value;
  if (dupMemo?.index !== ctx.index || dupMemo.version !== version) {
    dupMemo = { index: ctx.index, version, pairs: duplicatePairs(ctx) };
  }
  return {
    duplicates: dupMemo.pairs,
    staleTodos: staleTodos(ctx, localDay(now)),
    orphanAssets: await findOrphanAssets(ctx),
    rules: { duplicateThreshold: DUPLICATE_THRESHOLD, staleTodoDays: STALE_TODO_DAYS },
  };
}

/** Moves every orphan image into the trash, where it (and git history) keeps it recoverable; answers how to move them back. */
export async function removeOrphanAssets(ctx: VaultAccess): Promise<OrphansRemoved> {
  const removed: string[] = [];
  const trashPaths: string[] = [];
  const files: UndoFile[] = [];
  for (const orphan of await findOrphanAssets(ctx)) {
    const moved = await moveToTrash(ctx, orphan.path);
    if (!moved) continue;
    removed.push(orphan.path);
    trashPaths.push(moved.trashPath);
    files.push(trashed(orphan.path, moved.trashPath, moved.hash));
  }
  const undo = files.length > 0 ? { undo: { action: `Moved ${files.length} orphan images to the trash`, files } } : {};
  return { removed, trashPaths, ...undo };
}
