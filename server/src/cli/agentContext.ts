// The vault context for a one-shot agent command: no HTTP, no watcher, no full index load.
import { createContext, type ServerContext } from "../context";
import { initVault } from "../vault/initVault";
import { vaultLocation } from "../vault/paths";
import { realpathSync } from "node:fs";

export async function openVaultForCommand(vaultFlag: string | undefined): Promise<ServerContext> {
  const vault = vaultLocation(vaultFlag);
  await initVault(vault);
  // No background commits: writeAsAgent commits each call's writes as one commit when it ends.
  return createContext(realpathSync(vault), { commitDelayMs: 3_600_000, eventWindowMs: 0, trackSync: false });
}

/**
 * Runs an agent's writes and commits them before answering. No other process commits in between,
 * so the app, which sees the files change, never commits them first in the user's name.
 */
export function writeAsAgent<T>(ctx: ServerContext, write: () => Promise<T>): Promise<T> {
  return ctx.git.holdCommits(async () => {
    const result = await write();
    // Nothing pending means nothing written (a plain flush would commit the whole vault).
    if (ctx.git.hasPending()) await ctx.git.flush();
    // A commit its own timer started must also be done before the lock goes.
    await ctx.git.idle();
    return result;
  });
}
