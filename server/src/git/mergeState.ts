// Whether the vault waits in the middle of a merge, rebase or cherry-pick for conflicts to be
// resolved: committing then would record conflict markers as resolved.
import { existsSync } from "node:fs";
import { join } from "node:path";
import type { GitSession } from "./gitSession";

const IN_PROGRESS = ["MERGE_HEAD", "rebase-merge", "rebase-apply", "CHERRY_PICK_HEAD", "REVERT_HEAD"];

/** True while conflicts wait to be resolved (background commits wait meanwhile). */
export async function vaultInConflict(vault: string, session: GitSession): Promise<boolean> {
  const gitDir = join(vault, ".git");
  for (const marker of IN_PROGRESS) if (existsSync(join(gitDir, marker))) return true;
  return (await session.read(["ls-files", "-u", "-z"])) !== "";
}
