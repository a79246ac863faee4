// Parsed notes from the previous run, so that a start only stats unchanged note files instead of
// reading and parsing them again. Kept in the user's cache folder (never in the vault, never
// synced). An entry counts only while its file's size and modification time are unchanged.
// Other modules keep sections beside the notes (the search index), written from the same
// moment's state, so a section describes exactly the cached notes.
import { createHash } from "node:crypto";
import { readFileSync } from "node:fs";
import { deserialize, serialize } from "node:v8";
import { homedir } from "node:os";
import { join } from "node:path";
import { writeFileAtomic } from "../vault/atomic";
import { packRows, unpackRows, type PackedRows } from "./packedColumns";
import type { IndexedNote } from "./indexEntries";

/** Raise when the parsed form of a note changes, so older caches are ignored. */
const FORMAT = 6;
/** Note members whose text the body holds as a rule: kept as places in it, not as copies. */
const KEPT_IN_BODY = { title: "body", conclusion: "body", bullets: "body" };
/** Below this many notes reading them is quick enough; no cache file is kept. */
export const CACHE_MIN_NOTES = 500;

export function indexCacheFile(vault: string, env: NodeJS.ProcessEnv = process.env): string {
  const base = env.XDG_CACHE_HOME && env.XDG_CACHE_HOME.startsWith("/") ? env.XDG_CACHE_HOME : join(homedir(), ".cache");
  return join(base, "sorvanta", `index-${createHash("sha256").update(vault).digest("hex").slice(0, 16)}.v8`);
}

export interface IndexCache {
  /** Notes by vault path. */
  notes: Map<string, IndexedNote>;
  sections: Record<string, unknown>;
}

const empty = (): IndexCache => ({ notes: new Map(), sections: {} });

interface CacheFile {
  format?: number;
  vault?: string;
  node?: string;
  /** The notes, packed column by column: read back several times faster than objects. */
  notes?: PackedRows;
  sections?: Record<string, unknown>;
}

export function readIndexCache(file: string, vault: string): IndexCache {
  try {
    // V8's own serialisation reads back about twice as fast as JSON for this many strings.
    const data = deserialize(readFileSync(file)) as CacheFile;
    if (data.node !== process.versions.v8) return empty();
    if (data.format !== FORMAT || data.vault !== vault || !data.notes) return empty();
    const notes = new Map<string, IndexedNote>();
    for (const note of unpackRows(data.notes)) notes.set(note.relPath as string, note as unknown as IndexedNote);
    return { notes, sections: data.sections ?? {} };
  } catch {
    return empty();
  }
}

export async function writeIndexCache(
  file: string,
  vault: string,
  notes: Iterable<IndexedNote>,
  sections: Record<string, unknown> = {},
): Promise<void> {
  const list = [...notes];
  const names = new Set<string>();
  for (const n of list) for (const k of Object.keys(n)) names.add(k);
  const data: CacheFile = { format: FORMAT, vault, node: process.versions.v8, notes: packRows(list, [...names], KEPT_IN_BODY), sections };
  await writeFileAtomic(file, serialize(data), 0o600);
}
