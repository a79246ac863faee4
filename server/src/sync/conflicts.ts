// Conflicts a sync leaves: while one waits its file shows this device's side; Keep Local or Use
// Remote settles it, the side not chosen kept as a draft, and the last one commits the merge.
import { existsSync, promises as fs } from "node:fs";
import { join } from "node:path";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { badRequest, notFound } from "../errors";
import type { GitSession } from "../git/gitSession";
import { writeFileAtomic } from "../vault/atomic";
import { conflictDraftPath } from "./conflictDraft";

export const RESOLUTIONS = ["keep_local", "use_remote"] as const;
export type Resolution = (typeof RESOLUTIONS)[number];

export interface ResolveOutcome {
  path: string;
  draftFile: string | null;
  remaining: string[];
}

/** Paths with unmerged index entries (inside a queued task). */
export async function unmergedPaths(session: GitSession): Promise<string[]> {
  const entries = (await session.git(["ls-files", "-u", "-z"], true)).split("\0").filter(Boolean);
  // "<mode> <object> <stage>\t<path>", one entry per stage.
  return [...new Set(entries.map((e) => e.slice(e.indexOf("\t") + 1)))];
}

/** A side of a conflicted path as stored in the index: 2 this device's, 3 the remote's; null when that side deleted it. */
async function stageContent(session: GitSession, n: 2 | 3, rel: string): Promise<Buffer | null> {
  try {
    return await session.gitBytes(["show", `:${n}:${rel}`]);
  } catch {
    return null;
  }
}

/**
 * While a conflict waits, its file holds this device's version, not conflict markers: the note
 * stays readable, and edits made meanwhile are what Keep Local keeps.
 */
export async function showLocalSide(ctx: VaultAccess, session: GitSession, paths: string[]): Promise<void> {
  for (const rel of paths) {
    const abs = ctx.files.resolveVaultPath(rel).abs;
    const local = await stageContent(session, 2, rel);
    if (local) await writeFileAtomic(abs, local);
    else await fs.rm(abs, { force: true });
  }
}

/** Keeps one side of a conflicted path; the other side becomes a draft. Commits the merge after the last. */
export async function resolveConflict(ctx: VaultAccess, pathInput: unknown, resolution: unknown): Promise<ResolveOutcome> {
  if (typeof resolution !== "string" || !(RESOLUTIONS as readonly string[]).includes(resolution)) {
    throw badRequest("invalid resolution", 'Send resolution "keep_local" or "use_remote".');
  }
  if (typeof pathInput !== "string" || pathInput === "")
    throw badRequest("missing path", "Name the conflicted vault path, as listed on the settings page.");
  const { abs, rel } = ctx.files.resolveVaultPath(pathInput);
  return ctx.git.run(async (session) => {
    const open = await unmergedPaths(session);
    if (!open.includes(rel)) throw notFound("not in conflict", `${rel} is not in conflict; the settings page lists the paths that are.`);
    const local = await fs.readFile(abs).catch((err: NodeJS.ErrnoException) => {
      if (err.code === "ENOENT") return null;
      throw err;
    });
    const remote = await stageContent(session, 3, rel);
    const keepLocal = (resolution as Resolution) === "keep_local";
    const keep = keepLocal ? local : remote;
    const other = keepLocal ? remote : local;
    const touched = [rel];
    let draftFile: string | null = null;
    if (other && !(keep && keep.equals(other))) {
      const now = new Date();
      let n = 1;
      do draftFile = conflictDraftPath(rel, keepLocal ? "remote" : "local", now, n++);
      while (existsSync(join(ctx.vault, draftFile)));
      await writeFileAtomic(ctx.files.resolveVaultPath(draftFile).abs, other);
      await session.git(["add", "--", draftFile]);
      touched.push(draftFile);
    }
    if (keep) await writeFileAtomic(abs, keep);
    else await fs.rm(abs, { force: true });
    await session.git(["add", "-A", "--", rel]);
    const remaining = await unmergedPaths(session);
    if (remaining.length === 0 && existsSync(join(ctx.vault, ".git", "MERGE_HEAD"))) {
      await session.git(["commit", "-q", "--no-verify", "--no-edit"]);
    }
    await ctx.syncStatus.refreshNow(session);
    await ctx.files.touched(touched);
    return { path: rel, draftFile, remaining };
  });
}
