// POST /api/undo: puts back the earlier bytes of every file an action changed, all or nothing.
// A file that changed after the action (its hash is not the one the action left) is never
// overwritten: the whole undo is refused with 409 and says which file and why.
import type { UndoDone, UndoFile, UndoRecord } from "@sorvanta/contract/undoRecords";
import { promises as fs } from "node:fs";
import { badRequest, conflict } from "../errors";
import { sha256 } from "../vault/atomic";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { BLOB_ID, readKeptBytes } from "./keptBytes";
import { isTrashPath, moveToTrash } from "./trash";

const HASH = /^[0-9a-f]{64}$/;
const MAX_FILES = 10_000;

const invalid = () => badRequest("invalid undo", "Send the undo record exactly as the action answered it.");

/** The record as sent, checked field by field; paths confined to the vault. */
export function readUndoRecord(ctx: VaultAccess, value: unknown): UndoRecord {
  if (typeof value !== "object" || value === null) throw invalid();
  const { action, files } = value as Partial<UndoRecord>;
  if (typeof action !== "string" || !Array.isArray(files) || files.length === 0 || files.length > MAX_FILES) throw invalid();
  const seen = new Set<string>();
  const checked = files.map((raw: unknown): UndoFile => {
    const f = (typeof raw === "object" && raw !== null ? raw : {}) as Partial<UndoFile>;
    if (typeof f.path !== "string" || typeof f.before !== "object" || f.before === null) throw invalid();
    const path = ctx.files.resolveVaultPath(f.path).rel;
    if (seen.has(path)) throw invalid();
    seen.add(path);
    const hashOrNull = (h: unknown) => h === null || (typeof h === "string" && HASH.test(h));
    if (!hashOrNull(f.beforeHash) || !hashOrNull(f.afterHash)) throw invalid();
    const before = f.before;
    if (before.kind === "trash") {
      if (typeof before.path !== "string" || !isTrashPath(ctx.files.resolveVaultPath(before.path).rel) || f.beforeHash === null)
        throw invalid();
    } else if (before.kind === "blob") {
      if (typeof before.id !== "string" || !BLOB_ID.test(before.id) || f.beforeHash === null) throw invalid();
    } else if (before.kind !== "none" || f.afterHash === null) throw invalid();
    const keep = f.appendsKeptAfter;
    if (keep !== undefined && (!Number.isSafeInteger(keep) || keep < 0)) throw invalid();
    return {
      path,
      before,
      beforeHash: f.beforeHash ?? null,
      afterHash: f.afterHash ?? null,
      ...(keep !== undefined ? { appendsKeptAfter: keep } : {}),
    };
  });
  return { action, files: checked };
}

async function readBytes(ctx: VaultAccess, rel: string): Promise<Buffer | null> {
  return fs.readFile(ctx.files.resolveVaultPath(rel).abs).catch((err: NodeJS.ErrnoException) => {
    if (err.code === "ENOENT" || err.code === "EISDIR") return null;
    throw err;
  });
}

const changedSince = (path: string, what: string) =>
  conflict(
    "changed since",
    `${path} ${what} after that action, so undo would overwrite newer work; nothing was undone. Open it and change it by hand.`,
  );

/** What undo writes for one file: its earlier bytes (plus lines appended since), a move back, or a removal. */
type Step = { file: UndoFile; bytes?: Buffer };

async function checkFile(ctx: VaultAccess, file: UndoFile, kept: Buffer | undefined): Promise<Step> {
  const now = await readBytes(ctx, file.path);
  if (file.afterHash === null) {
    if (now !== null) throw changedSince(file.path, "was made again");
  } else if (now === null) {
    throw changedSince(file.path, "was removed");
  } else if (sha256(now) !== file.afterHash) {
    const keepFrom = file.appendsKeptAfter;
    const onlyAppended = keepFrom !== undefined && now.length >= keepFrom && sha256(now.subarray(0, keepFrom)) === file.afterHash;
    if (!onlyAppended) throw changedSince(file.path, "was changed");
    return { file, bytes: Buffer.concat([kept!, now.subarray(keepFrom)]) };
  }
  if (file.before.kind === "trash") {
    const inTrash = await readBytes(ctx, file.before.path);
    if (inTrash === null || sha256(inTrash) !== file.beforeHash)
      throw conflict("trash changed", `The trash no longer holds the earlier ${file.path} (${file.before.path}); nothing was undone.`);
  }
  return { file, bytes: kept };
}

/** Locks every file of the record (in one order, so two undos never wait on each other) around `fn`. */
function withLocks<T>(ctx: VaultAccess, paths: string[], fn: () => Promise<T>): Promise<T> {
  const [first, ...rest] = paths;
  if (first === undefined) return fn();
  return ctx.files.withFileLock(first, () => withLocks(ctx, rest, fn));
}

export async function undoAction(ctx: VaultAccess, value: unknown): Promise<UndoDone> {
  const record = readUndoRecord(ctx, value);
  // Kept blobs are read first, outside the file locks: git work never waits while a lock is held.
  const kept = new Map<string, Buffer>();
  const blobs = record.files.filter((f) => f.before.kind === "blob");
  if (blobs.length > 0) {
    await ctx.git.run(async (session) => {
      for (const f of blobs) {
        const bytes = f.before.kind === "blob" ? await readKeptBytes(session, f.before.id, f.beforeHash) : null;
        if (!bytes) throw conflict("earlier version gone", `The earlier version of ${f.path} is no longer kept; nothing was undone.`);
        kept.set(f.path, bytes);
      }
    });
  }
  const paths = [...new Set(record.files.map((f) => f.path))].sort();
  return withLocks(ctx, paths, async () => {
    // Every file is checked before any is written: an undo happens whole or not at all.
    const steps: Step[] = [];
    for (const file of record.files) steps.push(await checkFile(ctx, file, kept.get(file.path)));
    for (const { file, bytes } of steps) {
      if (file.before.kind === "trash") await ctx.files.moveFile(file.before.path, file.path);
      else if (bytes) await ctx.files.writeFileAtomic(file.path, bytes);
      else await moveToTrash(ctx, file.path);
    }
    return { ok: true, restored: record.files.map((f) => f.path) };
  });
}
