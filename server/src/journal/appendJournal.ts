// Appends whole lines to a day's journal. Every writer, in any process, holds the journal's lock
// file while it writes, so appends never interleave and a rewrite (deleting a line) never loses an
// append that raced with it. The line goes out in one write() on an O_APPEND descriptor, so a kill
// leaves it either fully there or absent.
import { promises as fs, constants } from "node:fs";
import { dirname } from "node:path";
import { withFileLock } from "../vault/fileLock";
import { writeFileAtomic } from "../vault/atomic";

function header(date: string): string {
  return `# ${date}\n\n`;
}

async function endsWithNewline(handle: fs.FileHandle): Promise<boolean> {
  const { size } = await handle.stat();
  if (size === 0) return true;
  const buf = Buffer.alloc(1);
  await handle.read(buf, 0, 1, size - 1);
  return buf[0] === 0x0a;
}

/** Appends `lines` (each without a line break) to the journal file at `absPath` for `date`. */
export async function appendJournalLines(absPath: string, date: string, lines: string[]): Promise<void> {
  await withFileLock(absPath, async () => {
    await fs.mkdir(dirname(absPath), { recursive: true });
    const handle = await fs.open(absPath, constants.O_RDWR | constants.O_APPEND | constants.O_CREAT, 0o644);
    try {
      const { size } = await handle.stat();
      let text = lines.map((l) => `${l}\n`).join("");
      if (size === 0) text = header(date) + text;
      else if (!(await endsWithNewline(handle))) text = `\n${text}`;
      await handle.write(Buffer.from(text, "utf8"));
      await handle.sync();
    } finally {
      await handle.close();
    }
  });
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
