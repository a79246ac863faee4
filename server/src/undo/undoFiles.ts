// The entries of an undo record, one per file an action changed. Actions build them as they go;
// undoAction checks and applies them.
import type { UndoFile } from "@sorvanta/contract/undoRecords";

/** A file the action moved into the trash. */
export function trashed(path: string, trashPath: string, hash: string): UndoFile {
  return { path, before: { kind: "trash", path: trashPath }, beforeHash: hash, afterHash: null };
}

/** A file the action rewrote (or removed, `afterHash` null); its earlier bytes are the kept blob. */
export function rewritten(path: string, blob: string, beforeHash: string, afterHash: string | null): UndoFile {
  return { path, before: { kind: "blob", id: blob }, beforeHash, afterHash };
}

/** A rewrite of an append-only file: lines appended after the action (`afterSize` bytes on) survive undo. */
export function rewrittenAppendOnly(path: string, blob: string, beforeHash: string, afterHash: string, afterSize: number): UndoFile {
  return { ...rewritten(path, blob, beforeHash, afterHash), appendsKeptAfter: afterSize };
}

/** A file the action created; undo moves it into the trash. */
export function created(path: string, afterHash: string): UndoFile {
  return { path, before: { kind: "none" }, beforeHash: null, afterHash };
}
