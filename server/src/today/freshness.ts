// Which project index documents may be out of date: notes (and code commits) arrived after the
// index was last updated and the user has not confirmed the index since.
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { badRequest, notFound } from "../errors";
import { FRESHNESS_PATH, projectIndexPath } from "../index/vaultPaths";
import { isoWithOffset } from "../vault/clock";
import { readWithHash, sha256 } from "../vault/atomic";
import type { FreshnessItem } from "@sorvanta/contract/todayRecords";
import { staleMarks } from "../brief/staleNotes";
export type { FreshnessItem };

type Confirmations = Record<string, { confirmedAt: string; hash: string }>;

const STALE_AFTER_DAYS = 7;

async function readConfirmations(ctx: VaultAccess): Promise<Confirmations> {
  const file = await readWithHash(ctx.files.resolveVaultPath(FRESHNESS_PATH).abs);
  if (!file) return {};
  try {
    const parsed = JSON.parse(file.content) as unknown;
    return parsed && typeof parsed === "object" ? (parsed as Confirmations) : {};
  } catch {
    return {};
  }
}

export async function docFreshness(ctx: VaultAccess, now = new Date()): Promise<FreshnessItem[]> {
  const confirmations = await readConfirmations(ctx);
  const byProject = new Map<string, { since: number; code: string[] }>();
  const items: FreshnessItem[] = [];
  const projects = ctx.index.projects();
  const threshold = new Map<string, number>();
  for (const name of projects) {
    const info = ctx.index.project(name);
    if (!info?.indexContent) continue;
    const docPath = projectIndexPath(name);
    const confirmed = confirmations[docPath];
    const confirmedAt = confirmed && confirmed.hash === sha256(info.indexContent) ? Date.parse(confirmed.confirmedAt) : 0;
    threshold.set(name, Math.max(info.indexMtimeMs, confirmedAt || 0));
  }
  for (const n of ctx.index.listNotes()) {
    const limit = threshold.get(n.project);
    if (limit === undefined || n.archived) continue;
    if (!(n.updatedMs > limit)) continue;
    const entry = byProject.get(n.project) ?? { since: 0, code: [] };
    entry.since++;
    if (n.commit) entry.code.push(n.commit.slice(0, 7));
    byProject.set(n.project, entry);
  }
  for (const name of projects) {
    const entry = byProject.get(name);
    const limit = threshold.get(name);
    if (!entry || limit === undefined) continue;
    const ageDays = Math.floor((now.getTime() - limit) / 86_400_000);
    const possiblyStale = ageDays >= STALE_AFTER_DAYS;
    const dirtyCodeTouch = entry.code.length > 0;
    if (!possiblyStale && !dirtyCodeTouch) continue;
    const parts = [
      `${entry.since} note${entry.since === 1 ? "" : "s"} since the index was last updated ${ageDays} day${ageDays === 1 ? "" : "s"} ago`,
    ];
    if (dirtyCodeTouch) parts.push(`code changed since (commit ${[...new Set(entry.code)].slice(0, 3).join(", ")})`);
    items.push({ docPath: projectIndexPath(name), reason: parts.join("; "), dirtyCodeTouch, possiblyStale });
  }
  return [...items, ...(await staleNoteItems(ctx, confirmations))];
}

/** Notes whose code moved on, unless the person confirmed this very version of the note since. */
async function staleNoteItems(ctx: VaultAccess, confirmations: Confirmations): Promise<FreshnessItem[]> {
  const live = ctx.index.listNotes().filter((n) => !n.archived && n.status === "active" && n.paths?.length);
  const marks = await staleMarks(
    ctx,
    live.filter((n) => confirmations[n.relPath]?.hash !== n.hash),
  );
  return live
    .filter((n) => marks.has(n.id))
    .map((n) => ({
      docPath: n.relPath,
      reason: `May be stale: "${n.title}": ${marks.get(n.id)!.join("; ")}`,
      dirtyCodeTouch: true,
      possiblyStale: true,
    }));
}

/** Records that the user checked a document and found it current. */
export async function confirmFresh(ctx: VaultAccess, path: unknown): Promise<{ path: string; confirmedAt: string }> {
  if (typeof path !== "string" || path === "") throw badRequest("missing path", "Send the document's path as received.");
  const target = ctx.files.resolveVaultPath(path);
  const doc = await ctx.files.readFile(target.rel);
  if (!doc) throw notFound("no such document", `There is no ${target.rel}.`);
  const confirmedAt = isoWithOffset();
  await ctx.files.withFileLock(FRESHNESS_PATH, async () => {
    const all = await readConfirmations(ctx);
    all[target.rel] = { confirmedAt, hash: doc.hash };
    await ctx.files.writeFileAtomic(FRESHNESS_PATH, JSON.stringify(all, null, 2) + "\n");
  });
  return { path: target.rel, confirmedAt };
}
