// Temporary files of writes cut short by a kill are left beside their targets; clear old ones.
import { promises as fs } from "node:fs";
import { join } from "node:path";
import { isTempName } from "./atomic";
import { LOCK_SUFFIX } from "./fileLock";
import { walkTree } from "./walkTree";

const FOLDERS = ["projects", "library", "journal", "archive", "work", ".sorvanta"];
/** Younger ones may belong to an agent command writing right now. */
const OLD_AFTER_MS = 60_000;

async function sweep(dir: string): Promise<void> {
  await walkTree(dir, {
    enter: (sub) => sub.depth < 6,
    file: async ({ name, abs }) => {
      if (!isTempName(name) && !(name.endsWith(".stale") && name.includes(LOCK_SUFFIX))) return;
      const st = await fs.stat(abs).catch(() => null);
      if (st && Date.now() - st.mtimeMs > OLD_AFTER_MS) await fs.rm(abs, { force: true });
    },
  });
}

export async function sweepTempFiles(vault: string): Promise<void> {
  await Promise.all(FOLDERS.map((f) => sweep(join(vault, f))));
}
