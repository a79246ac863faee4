// `sorvanta context`: the project's brief for an agent's session start (a hook prints it into the
// agent's context). Reads the vault only (and the connected repository, for stale marks).
import { agentBrief, briefWords } from "../brief/agentBrief";
import { indexCacheFile } from "../index/indexCache";
import { sessionFrom } from "../sessions/sessionId";
import { agentName } from "../vault/textRules";
import { openVaultForCommand } from "./agentContext";
import { flag, onlyFlags, type ParsedArgs } from "./parseArgs";

export async function contextCommand(args: ParsedArgs): Promise<void> {
  onlyFlags(args, ["project", "vault", "words", "by", "session"]);
  const words = briefWords(flag(args, "words"));
  const by = flag(args, "by");
  const session = sessionFrom(flag(args, "session"));
  const ctx = await openVaultForCommand(flag(args, "vault"));
  await ctx.index.load(indexCacheFile(ctx.vault));
  process.stdout.write(
    await agentBrief(ctx, { project: flag(args, "project"), words, agent: by === undefined ? undefined : agentName(by), session }),
  );
}
