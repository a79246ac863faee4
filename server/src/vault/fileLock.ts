// A lock file beside a vault file, shared by every process that writes it (the app and agent
// commands). Created with O_EXCL; a lock whose process is gone, or that is implausibly old, is
// taken over by renaming it away first, so two waiters never both remove a fresh lock.
import { randomBytes } from "node:crypto";
import { promises as fs, constants } from "node:fs";
import { basename, dirname, join } from "node:path";

export const LOCK_SUFFIX = ".sv-lock";
const STALE_AFTER_MS = 30_000;
const WAIT_LIMIT_MS = 15_000;

interface LockInfo {
  pid: number;
  token: string;
  at: number;
}

export function lockPathFor(absPath: string): string {
  return join(dirname(absPath), `.${basename(absPath)}${LOCK_SUFFIX}`);
}

function processAlive(pid: number): boolean {
  try {
    process.kill(pid, 0);
    return true;
  } catch (err) {
    return (err as NodeJS.ErrnoException).code === "EPERM";
  }
}

async function readLock(lockPath: string): Promise<{ info: LockInfo | null; mtimeMs: number } | null> {
  try {
    const [text, st] = await Promise.all([fs.readFile(lockPath, "utf8"), fs.stat(lockPath)]);
    let info: LockInfo | null = null;
    try {
      info = JSON.parse(text) as LockInfo;
    } catch {
      info = null;
    }
    return { info, mtimeMs: st.mtimeMs };
  } catch {
    return null;
  }
}

function isStale(lock: { info: LockInfo | null; mtimeMs: number }): boolean {
  const now = Date.now();
  // A lock without content was cut short between create and write.
  if (!lock.info) return now - lock.mtimeMs > 2_000;
  if (now - lock.info.at > STALE_AFTER_MS) return true;
  return lock.info.pid !== process.pid && !processAlive(lock.info.pid);
}

async function tryTakeOver(lockPath: string, seen: LockInfo | null): Promise<void> {
  const aside = `${lockPath}.${randomBytes(4).toString("hex")}.stale`;
  try {
    await fs.rename(lockPath, aside);
  } catch {
    return; // somebody else moved it first
  }
  const moved = await readLock(aside);
  const same = moved && (seen === null ? moved.info === null : moved.info?.token === seen.token);
  if (!same) {
    // We moved a fresh lock that appeared meanwhile: put it back unless another took its place.
    await fs.link(aside, lockPath).catch(() => undefined);
  }
  await fs.rm(aside, { force: true });
}

async function acquire(lockPath: string): Promise<string> {
  const token = randomBytes(8).toString("hex");
  const started = Date.now();
  await fs.mkdir(dirname(lockPath), { recursive: true });
  for (;;) {
    try {
      const handle = await fs.open(lockPath, constants.O_WRONLY | constants.O_CREAT | constants.O_EXCL, 0o644);
      try {
        await handle.writeFile(JSON.stringify({ pid: process.pid, token, at: Date.now() }));
      } finally {
        await handle.close();
      }
      return token;
    } catch (err) {
      if ((err as NodeJS.ErrnoException).code !== "EEXIST") throw err;
    }
    const lock = await readLock(lockPath);
    if (lock && isStale(lock)) {
      await tryTakeOver(lockPath, lock.info);
      continue;
    }
    if (Date.now() - started > WAIT_LIMIT_MS) throw new Error(`timed out waiting for ${lockPath}`);
    await new Promise((r) => setTimeout(r, 2 + Math.random() * 8));
  }
}

async function release(lockPath: string, token: string): Promise<void> {
  const lock = await readLock(lockPath);
  if (lock?.info?.token === token) await fs.rm(lockPath, { force: true });
}

/** Writers inside this process queue here first, so only one of them polls the lock file. */
const localQueues = new Map<string, Promise<unknown>>();

/** Runs `fn` while holding the lock of `absPath`, across processes. */
export function withFileLock<T>(absPath: string, fn: () => Promise<T>): Promise<T> {
  const lockPath = lockPathFor(absPath);
  const prev = localQueues.get(lockPath) ?? Promise.resolve();
  const run = async () => {
    const token = await acquire(lockPath);
    try {
      return await fn();
    } finally {
      await release(lockPath, token);
    }
  };
  const next = prev.then(run, run);
  const settled = next.catch(() => undefined);
  localQueues.set(lockPath, settled);
  void settled.then(() => {
    if (localQueues.get(lockPath) === settled) localQueues.delete(lockPath);
  });
  return next;
}
