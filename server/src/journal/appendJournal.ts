// Appends whole lines to a day's journal and removes single lines. Both hold the journal's lock
// file (appends through appendLocked), so appends from any process never interleave and a rewrite
// (deleting a line) never loses an append that raced with it.
import { promises as fs } from "node:fs";
import { writeFileAtomic } from "../vault/atomic";
import { withFileLock } from "../vault/fileLock";
import { appendLocked } from "../vault/lockedAppend";

/** Appends `lines` (each without a line break) to the journal file at `absPath` for `date`. */
export async function appendJournalLines(absPath: string, date: string, lines: string[]): Promise<void> {
  await appendLocked(absPath, lines.map((l) => `${l}\n`).join(""), `# ${date}\n\n`);
}

/**
 * Removes exactly one line equal to `raw` from the journal at `absPath`.
 * Returns false when no such line exists.
 */
export async function removeJournalLine(absPath: string, raw: string): Promise<boolean> {
  return withFileLock(absPath, async () => {
    let content: string;
    try {
      content = await fs.readFile(absPath, "utf8");
    } catch (err) {
      if ((err as NodeJS.ErrnoException).code === "ENOENT") return false;
      throw err;
    }
    const lines = content.split("\n");
    const at = lines.findIndex((l) => l.replace(/\r$/, "") === raw);
    if (at < 0) return false;
    lines.splice(at, 1);
    await writeFileAtomic(absPath, lines.join("\n"));
    return true;
  });
}
