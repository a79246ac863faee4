// Whole-file writes that survive a kill at any instant: the file is always the old or the new bytes.
import { createHash, randomBytes } from "node:crypto";
import { promises as fs, constants } from "node:fs";
import { basename, dirname, join } from "node:path";

/** Prefix of our temporary files; the watcher, git and the start-up sweep recognise it. */
export const TEMP_PREFIX = ".~sv-";

export function sha256(data: string | Buffer): string {
  return createHash("sha256").update(data).digest("hex");
}

export function isTempName(name: string): boolean {
  return name.startsWith(TEMP_PREFIX);
}

async function fsyncDir(dir: string): Promise<void> {
  let handle: fs.FileHandle | undefined;
  try {
    handle = await fs.open(dir, constants.O_RDONLY);
    await handle.sync();
  } catch {
    // Some file systems refuse fsync on directories; the rename itself is still atomic.
  } finally {
    await handle?.close();
  }
}

/**
 * Writes `data` to `absPath` through a temporary file in the same folder: write, fsync, rename,
 * fsync the folder. Creates missing parent folders. Returns the SHA-256 of the bytes written.
 */
export async function writeFileAtomic(absPath: string, data: string | Buffer, mode = 0o644): Promise<string> {
  const dir = dirname(absPath);
  await fs.mkdir(dir, { recursive: true });
  const tmp = join(dir, `${TEMP_PREFIX}${basename(absPath)}.${randomBytes(6).toString("hex")}.tmp`);
  const bytes = typeof data === "string" ? Buffer.from(data, "utf8") : data;
  const handle = await fs.open(tmp, constants.O_WRONLY | constants.O_CREAT | constants.O_EXCL, mode);
  try {
    await handle.writeFile(bytes);
    await handle.sync();
  } finally {
    await handle.close();
  }
  try {
    await fs.rename(tmp, absPath);
  } catch (err) {
    await fs.rm(tmp, { force: true });
    throw err;
  }
  await fsyncDir(dir);
  return sha256(bytes);
}

/** Reads a file as UTF-8 text with its version hash, or null when it does not exist. */
export async function readWithHash(absPath: string): Promise<{ content: string; hash: string } | null> {
  try {
    const bytes = await fs.readFile(absPath);
    return { content: bytes.toString("utf8"), hash: sha256(bytes) };
  } catch (err) {
    if ((err as NodeJS.ErrnoException).code === "ENOENT") return null;
    throw err;
  }
}
