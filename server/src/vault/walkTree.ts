// One walk over a folder tree for the vault's housekeeping (loose files, orphan assets, temp
// files, moved folders). Folders that cannot be read are passed over; symbolic links are neither
// followed nor visited.
import type { Dirent } from "node:fs";
import { promises as fs } from "node:fs";
import { join } from "node:path";

export interface TreeEntry {
  /** Path below the walk's root, with "/" between parts. */
  rel: string;
  abs: string;
  name: string;
  /** 0 for the root's own entries. */
  depth: number;
  dirent: Dirent;
}

export interface TreeWalk {
  /** Whether to go into a folder; every folder is entered when absent. */
  enter?(dir: TreeEntry): boolean;
  /** Called for every regular file, in the order the folders list them. */
  file(entry: TreeEntry): void | Promise<void>;
}

export async function walkTree(root: string, walk: TreeWalk, relRoot = ""): Promise<void> {
  await walkFolder(root, relRoot, 0, walk);
}

async function walkFolder(abs: string, rel: string, depth: number, walk: TreeWalk): Promise<void> {
  let entries: Dirent[];
  try {
    entries = await fs.readdir(abs, { withFileTypes: true });
  } catch {
    return;
  }
  for (const dirent of entries) {
    const entry: TreeEntry = {
      rel: rel ? `${rel}/${dirent.name}` : dirent.name,
      abs: join(abs, dirent.name),
      name: dirent.name,
      depth,
      dirent,
    };
    if (dirent.isDirectory()) {
      if (walk.enter?.(entry) ?? true) await walkFolder(entry.abs, entry.rel, depth + 1, walk);
    } else if (dirent.isFile()) {
      await walk.file(entry);
    }
  }
}

/** Every file below a folder, as paths that start with `rel`. */
export async function listFilesUnder(abs: string, rel: string): Promise<string[]> {
  const out: string[] = [];
  await walkTree(abs, { file: (entry) => void out.push(entry.rel) }, rel);
  return out;
}
