// Creates the vault on first use: the folder layout, the project `inbox`, and a git repository.
import { existsSync, promises as fs } from "node:fs";
import { join } from "node:path";
import { runGit, hasGitIdentity, identityArgs } from "../git/runGit";
import { ensureGitAttributes } from "../sync/gitAttributes";
import { renderProjectIndex } from "../projects/projectIndexDoc";
import { writeFileAtomic, TEMP_PREFIX } from "./atomic";
import { LOCK_SUFFIX } from "./fileLock";
import { localDay } from "./clock";

const GITIGNORE = `# Sorvanta's own temporary and lock files\n${TEMP_PREFIX}*\n*${LOCK_SUFFIX}\n*${LOCK_SUFFIX}.*.stale\n.DS_Store\n`;

export async function initVault(root: string): Promise<void> {
  await fs.mkdir(root, { recursive: true });
  for (const dir of ["projects/inbox/notes", "library/notes", "journal", "archive", "work", ".sorvanta/proposals"]) {
    await fs.mkdir(join(root, dir), { recursive: true });
  }
  const inboxIndex = join(root, "projects/inbox/_index.md");
  if (!existsSync(inboxIndex)) await writeFileAtomic(inboxIndex, renderProjectIndex("inbox", localDay()));
  const ignore = join(root, ".gitignore");
  if (!existsSync(ignore)) await writeFileAtomic(ignore, GITIGNORE);
  // Also for vaults made before the merge rules existed; the background commit records the change.
  await ensureGitAttributes(root);
  if (!existsSync(join(root, ".git"))) {
    await runGit(root, ["init", "-q", "-b", "main"]);
    const id = identityArgs(await hasGitIdentity(root));
    await runGit(root, [...id, "add", "-A"]);
    await runGit(root, [...id, "commit", "-q", "--no-verify", "-m", "Create the vault"], { allowFail: true });
  }
}
