// One app server per vault: a lock file per vault in the user's runtime folder, held with
// flock(2) for the life of the process. The kernel drops the lock with the last descriptor, so a
// server that was killed leaves no lock behind, and the next one takes over. The file records
// who holds it and where it listens, for the message that a second server prints.
import { spawnSync } from "node:child_process";
import { createHash } from "node:crypto";
import { closeSync, ftruncateSync, lstatSync, mkdirSync, openSync, readFileSync, writeSync } from "node:fs";
import { tmpdir } from "node:os";
import { isAbsolute, join } from "node:path";
import { conflict } from "../errors";

export interface VaultLock {
  /** The file that holds the lock. */
  readonly path: string;
  /** Records the address once the server listens, for a second server's message. */
  recordAddress(url: string): void;
}

interface Holder {
  pid?: number;
  url?: string;
}

/** Where the locks live: $XDG_RUNTIME_DIR/sorvanta, else a folder of this user's in the temp folder. */
export function lockFolder(env: NodeJS.ProcessEnv = process.env): string {
  const runtime = env.XDG_RUNTIME_DIR;
  if (runtime && isAbsolute(runtime)) return join(runtime, "sorvanta");
  return join(tmpdir(), `sorvanta-${process.getuid?.() ?? "user"}`);
}

export function lockFileFor(vault: string, env: NodeJS.ProcessEnv = process.env): string {
  const key = createHash("sha256").update(vault).digest("hex").slice(0, 16);
  return join(lockFolder(env), `vault-${key}.lock`);
}

/** A folder only this user can write to: in a shared temp folder, someone else may have made it. */
function ownFolder(folder: string): boolean {
  mkdirSync(folder, { recursive: true, mode: 0o700 });
  const stat = lstatSync(folder);
  const uid = process.getuid?.();
  return stat.isDirectory() && (uid === undefined || stat.uid === uid) && (stat.mode & 0o022) === 0;
}

function alive(pid: number): boolean {
  try {
    process.kill(pid, 0);
    return true;
  } catch (err) {
    return (err as NodeJS.ErrnoException).code === "EPERM";
  }
}

function readHolder(path: string): Holder {
  try {
    return JSON.parse(readFileSync(path, "utf8")) as Holder;
  } catch {
    return {}; // still being written
  }
}

/**
 * Takes the vault's lock or throws a conflict that names the running server. Returns null where
 * no lock can be taken (no flock on this system, a lock folder that is not ours): the server
 * then runs as before, without the guarantee.
 */
export function lockVault(vault: string, log: (line: string) => void, env: NodeJS.ProcessEnv = process.env): VaultLock | null {
  const folder = lockFolder(env);
  if (!ownFolder(folder)) {
    log(`instance lock: ${folder} can be written by others; running without the one-server-per-vault lock`);
    return null;
  }
  const path = lockFileFor(vault, env);
  // Opened close-on-exec (Node's default), so no child process keeps the lock alive.
  const fd = openSync(path, "a+", 0o600);
  // flock(1) locks the open file description it is handed, which this process shares: the lock
  // stays ours after flock exits, and goes when our descriptor closes, however the process ends.
  const locked = spawnSync("flock", ["--exclusive", "--nonblock", "3"], { stdio: ["ignore", "ignore", "ignore", fd] });
  if (locked.error) {
    closeSync(fd);
    log(`instance lock: ${locked.error.message}; running without the one-server-per-vault lock`);
    return null;
  }
  if (locked.status !== 0) {
    closeSync(fd);
    const holder = readHolder(path);
    const who = holder.pid && alive(holder.pid) ? `process ${holder.pid}` : "another process";
    const where = holder.url ? ` at ${holder.url}` : " (still starting)";
    throw conflict(
      "vault in use",
      `Sorvanta is already serving the vault ${vault}${where}, ${who}. Use that window, or quit it first; ` +
        `agent commands (sorvanta log, note, mcp) work beside it.`,
    );
  }
  const write = (holder: Holder) => {
    ftruncateSync(fd, 0);
    writeSync(fd, JSON.stringify(holder) + "\n", 0);
  };
  write({ pid: process.pid });
  return { path, recordAddress: (url) => write({ pid: process.pid, url }) };
}
