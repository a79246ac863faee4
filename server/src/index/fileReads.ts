// How the index reads a vault file: its bytes together with the modification time of the same
// open file, so the two always belong together. Null when the file is gone or not a file.
import { closeSync, fstatSync, openSync, promises as fs, readFileSync, readSync } from "node:fs";

export interface FileRead {
  buf: Buffer;
  mtimeMs: number;
}

/** For a file that changed while the app runs: through the thread pool, the event loop free meanwhile. */
export async function readText(abs: string): Promise<(FileRead & { text: string }) | null> {
  try {
    const handle = await fs.open(abs, "r");
    try {
      const st = await handle.stat();
      if (!st.isFile()) return null;
      const buf = await handle.readFile();
      return { text: buf.toString("utf8"), buf, mtimeMs: st.mtimeMs };
    } finally {
      await handle.close();
    }
  } catch {
    return null;
  }
}

/**
 * At start, without the thread pool: for thousands of small files that beats handing each to the
 * pool by far.
 */
export function readNow(abs: string): FileRead | null {
  try {
    const fd = openSync(abs, "r");
    try {
      const st = fstatSync(fd);
      return st.isFile() ? { buf: readOpenFile(fd, st.size), mtimeMs: st.mtimeMs } : null;
    } finally {
      closeSync(fd);
    }
  } catch {
    return null;
  }
}

/**
 * The bytes of an open regular file whose size was just read from the same descriptor: what
 * readFileSync(fd) gives, without the second fstat it makes (ten thousand of them at start).
 */
function readOpenFile(fd: number, size: number): Buffer {
  if (size === 0) return readFileSync(fd);
  const buf = Buffer.allocUnsafe(size);
  let got = 0;
  while (got < size) {
    const n = readSync(fd, buf, got, size - got, got);
    if (n === 0) break;
    got += n;
  }
  return got < size ? buf.subarray(0, got) : buf;
}
