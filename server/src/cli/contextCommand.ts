// `sorvanta context`: the project's brief for an agent's session start (a hook prints it into the
// agent's context). Reads the vault only.
import { projectBrief } from "../brief/projectBrief";
import { indexCacheFile } from "../index/indexCache";
import { openVaultForCommand } from "./agentContext";
import { flag, onlyFlags, type ParsedArgs } from "./parseArgs";

export async function contextCommand(args: ParsedArgs): Promise<void> {
  onlyFlags(args, ["project", "vault"]);
  const ctx = await openVaultForCommand(flag(args, "vault"));
  await ctx.index.load(indexCacheFile(ctx.vault));
  process.stdout.write(projectBrief(ctx, flag(args, "project")));
}
