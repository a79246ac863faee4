// Whether the vault waits in the middle of a merge, rebase or cherry-pick for conflicts to be
// resolved: committing then would record conflict markers as resolved.
import { existsSync, statSync } from "node:fs";
import { join } from "node:path";
import type { GitSession } from "./gitSession";

const IN_PROGRESS = ["MERGE_HEAD", "rebase-merge", "rebase-apply", "CHERRY_PICK_HEAD", "REVERT_HEAD"];

// The index as it was when it was last known to hold no conflicted entries, by vault. Every git
// that changes the index replaces the file, so while it is the same file nothing has brought
// conflicts in, and asking git again (a process of its own, tens of milliseconds on every
// agent's write) can wait for a change.
const knownClean = new Map<string, string>();

function indexStamp(vault: string): string | null {
  try {
    const st = statSync(join(vault, ".git", "index"), { bigint: true });
    return `${st.dev}:${st.ino}:${st.size}:${st.mtimeNs}:${st.ctimeNs}`;
  } catch {
    return null;
  }
}

/** Records that the index holds no conflicted entries now (git has just committed it, say). */
export function indexKnownClean(vault: string): void {
  const stamp = indexStamp(vault);
  if (stamp) knownClean.set(vault, stamp);
  else knownClean.delete(vault);
}

/** True while conflicts wait to be resolved (background commits wait meanwhile). */
export async function vaultInConflict(vault: string, session: GitSession): Promise<boolean> {
  const gitDir = join(vault, ".git");
  for (const marker of IN_PROGRESS) if (existsSync(join(gitDir, marker))) return true;
  const stamp = indexStamp(vault);
  if (stamp !== null && knownClean.get(vault) === stamp) return false;
  const conflicted = (await session.read(["ls-files", "-u", "-z"])) !== "";
  if (!conflicted && stamp !== null && indexStamp(vault) === stamp) knownClean.set(vault, stamp);
  return conflicted;
}
