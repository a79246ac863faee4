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
  return (await cutJournalLine(absPath, raw)) !== null;
}

/** Removes one line like removeJournalLine; answers the file's bytes before and after, or null when no such line exists. */
export async function cutJournalLine(absPath: string, raw: string): Promise<{ before: Buffer; after: Buffer } | null> {
  return withFileLock(absPath, async () => {
    let before: Buffer;
    try {
      before = await fs.readFile(absPath);
    } catch (err) {
      if ((err as NodeJS.ErrnoException).code === "ENOENT") return null;
      throw err;
    }
    const lines = before.toString("utf8").split("\n");
    const at = lines.findIndex((l) => l.replace(/\r$/, "") === raw);
    if (at < 0) return null;
    lines.splice(at, 1);
    const after = Buffer.from(lines.join("\n"), "utf8");
    await writeFileAtomic(absPath, after);
    return { before, after };
  });
}
