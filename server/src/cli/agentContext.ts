// The vault services for a one-shot agent command: no HTTP, no watcher, no full index load.
import { realpathSync } from "node:fs";
import { createVaultServices, type VaultServices } from "../services/vaultServices";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { initVault } from "../vault/initVault";
import { vaultLocation } from "../vault/paths";

export async function openVaultForCommand(vaultFlag: string | undefined, session?: string): Promise<VaultServices> {
  const vault = vaultLocation(vaultFlag);
  await initVault(vault);
  // No background commits: writeAsAgent commits each call's writes as one commit when it ends.
  const ctx = createVaultServices(realpathSync(vault), { commitDelayMs: 3_600_000, eventWindowMs: 0, trackSync: false });
  // The commits of a session carry its id, so the person can see and undo its work as a whole.
  if (session) ctx.commits.setSession(session);
  return ctx;
}

/**
 * Runs an agent's writes and commits them before answering. No other process commits in between,
 * so the app, which sees the files change, never commits them first in the user's name.
 */
export function writeAsAgent<T>(ctx: Pick<VaultAccess, "git" | "commits">, write: () => Promise<T>): Promise<T> {
  return ctx.commits.holdCommits(async () => {
    const result = await write();
    // Nothing pending means nothing written (a plain flush would commit the whole vault).
    if (ctx.commits.hasPending()) await ctx.commits.flush();
    // A commit its own timer started must also be done before the lock goes.
    await ctx.git.idle();
    return result;
  });
}
