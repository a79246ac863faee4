// Appends to a file that several processes append to (a day's journal, a device's review log).
// Every writer holds the file's lock while it writes, so appends never interleave and a rewrite
// under the same lock never loses an append that raced with it. The text goes out in one write()
// on an O_APPEND descriptor and is fsynced, so a kill leaves it either fully there or absent.
import { promises as fs, constants } from "node:fs";
import { dirname } from "node:path";
import { withFileLock } from "./fileLock";

/**
 * Appends `text` (whole lines, each ending in a line break) to `absPath`, creating the file and its
 * folder when missing. `header` starts a file that is new or empty. A last line left without its
 * line break (a writer killed mid-line, an editor) is closed first, so it never swallows the new one.
 */
export async function appendLocked(absPath: string, text: string, header = ""): Promise<void> {
  await withFileLock(absPath, async () => {
    await fs.mkdir(dirname(absPath), { recursive: true });
    const handle = await fs.open(absPath, constants.O_RDWR | constants.O_APPEND | constants.O_CREAT, 0o644);
    try {
      const { size } = await handle.stat();
      let out = text;
      if (size === 0) out = header + out;
      else if (!(await endsWithLineBreak(handle, size))) out = `\n${out}`;
      await handle.write(Buffer.from(out, "utf8"));
      await handle.sync();
    } finally {
      await handle.close();
    }
  });
}

async function endsWithLineBreak(handle: fs.FileHandle, size: number): Promise<boolean> {
  const last = Buffer.alloc(1);
  await handle.read(last, 0, 1, size - 1);
  return last[0] === 0x0a;
}
