// A git process killed mid-commit leaves .git/index.lock behind and blocks every later commit.
// Remove it only when no git process is working in this vault.
import { promises as fs, readdirSync, readFileSync, readlinkSync, realpathSync } from "node:fs";
import { join } from "node:path";

/**
 * True when some running git process has the vault as its working folder or names it; null when
 * the system gives no process list to look at.
 */
export function gitRunningIn(vault: string): boolean | null {
  let real = vault;
  try {
    real = realpathSync(vault);
  } catch {
    // keep as given
  }
  let pids: string[];
  try {
    pids = readdirSync("/proc").filter((d) => /^\d+$/.test(d));
  } catch {
    return null;
  }
  for (const pid of pids) {
    try {
      const comm = readFileSync(`/proc/${pid}/comm`, "utf8").trim();
      if (comm !== "git" && !comm.startsWith("git-")) continue;
      const cwd = readlinkSync(`/proc/${pid}/cwd`);
      if (cwd === real || cwd.startsWith(real + "/")) return true;
      const cmd = readFileSync(`/proc/${pid}/cmdline`, "utf8");
      if (cmd.includes(real) || cmd.includes(vault)) return true;
    } catch {
      // The process ended while we looked.
    }
  }
  return false;
}

/** Removes .git/index.lock when it is left over; returns true when it removed one. */
export async function removeStaleIndexLock(vault: string, oldAfterMs = 10 * 60_000): Promise<boolean> {
  const lock = join(vault, ".git", "index.lock");
  let st;
  try {
    st = await fs.stat(lock);
  } catch {
    return false;
  }
  const running = gitRunningIn(vault);
  // Without a process list, only a lock far older than any commit counts as left over.
  if (running === true || (running === null && Date.now() - st.mtimeMs < oldAfterMs)) return false;
  await fs.rm(lock, { force: true });
  return true;
}
