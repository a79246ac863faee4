// Temporary files of writes cut short by a kill are left beside their targets; clear old ones.
import { promises as fs } from "node:fs";
import { join } from "node:path";
import { isTempName } from "./atomic";
import { LOCK_SUFFIX } from "./fileLock";

const FOLDERS = ["projects", "library", "journal", "archive", "work", ".sorvanta"];
/** Younger ones may belong to an agent command writing right now. */
const OLD_AFTER_MS = 60_000;

async function sweep(dir: string, depth: number): Promise<void> {
  let entries;
  try {
    entries = await fs.readdir(dir, { withFileTypes: true });
  } catch {
    return;
  }
  for (const e of entries) {
    const abs = join(dir, e.name);
    if (e.isDirectory()) {
      if (depth < 6) await sweep(abs, depth + 1);
    } else if (isTempName(e.name) || e.name.endsWith(".stale") && e.name.includes(LOCK_SUFFIX)) {
      const st = await fs.stat(abs).catch(() => null);
      if (st && Date.now() - st.mtimeMs > OLD_AFTER_MS) await fs.rm(abs, { force: true });
    }
  }
}

export async function sweepTempFiles(vault: string): Promise<void> {
  await Promise.all(FOLDERS.map((f) => sweep(join(vault, f), 0)));
}
