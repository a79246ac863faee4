// The vault context for a one-shot agent command: no HTTP, no watcher, no full index load.
import { createContext, type ServerContext } from "../context";
import { initVault } from "../vault/initVault";
import { vaultLocation } from "../vault/paths";
import { realpathSync } from "node:fs";

export async function openVaultForCommand(vaultFlag: string | undefined): Promise<ServerContext> {
  const vault = vaultLocation(vaultFlag);
  await initVault(vault);
  return createContext(realpathSync(vault), { commitDelayMs: 0, eventWindowMs: 0, trackSync: false });
}

/** Commits the command's writes now, with the agent as author, before the process ends. */
export async function finishCommand(ctx: ServerContext): Promise<void> {
  await ctx.git.flush();
}
