// Parsed notes from the previous run, so that a start only stats unchanged note files instead of
// reading and parsing them again. Kept in the user's cache folder (never in the vault, never
// synced). An entry counts only while its file's size and modification time are unchanged.
import { createHash } from "node:crypto";
import { readFileSync } from "node:fs";
import { deserialize, serialize } from "node:v8";
import { homedir } from "node:os";
import { join } from "node:path";
import { writeFileAtomic } from "../vault/atomic";
import type { IndexedNote } from "./vaultIndex";

/** Raise when the parsed form of a note changes, so older caches are ignored. */
const FORMAT = 2;
/** Below this many notes reading them is quick enough; no cache file is kept. */
export const CACHE_MIN_NOTES = 500;

export function indexCacheFile(vault: string, env: NodeJS.ProcessEnv = process.env): string {
  const base = env.XDG_CACHE_HOME && env.XDG_CACHE_HOME.startsWith("/") ? env.XDG_CACHE_HOME : join(homedir(), ".cache");
  return join(base, "sorvanta", `index-${createHash("sha256").update(vault).digest("hex").slice(0, 16)}.v8`);
}

export function readIndexCache(file: string, vault: string): Map<string, IndexedNote> {
  try {
    // V8's own serialisation reads back about twice as fast as JSON for this many strings.
    const data = deserialize(readFileSync(file)) as { format?: number; vault?: string; node?: string; notes?: Record<string, IndexedNote> };
    if (data.node !== process.versions.v8) return new Map();
    if (data.format !== FORMAT || data.vault !== vault || !data.notes) return new Map();
    return new Map(Object.entries(data.notes));
  } catch {
    return new Map();
  }
}

export async function writeIndexCache(file: string, vault: string, notes: Iterable<IndexedNote>): Promise<void> {
  const byPath: Record<string, IndexedNote> = {};
  for (const n of notes) byPath[n.relPath] = n;
  await writeFileAtomic(file, serialize({ format: FORMAT, vault, node: process.versions.v8, notes: byPath }), 0o600);
}
