import { AGENT_LINE_LIMIT } from "../journal/journalService";
import { logToJournal } from "../journal/logToJournal";
import { agentName } from "../vault/textRules";
import { openVaultForCommand, writeAsAgent } from "./agentContext";
import { flag, onlyFlags, type ParsedArgs } from "./parseArgs";
import { badRequest } from "../errors";
import { sessionFrom } from "../sessions/sessionId";

export async function logCommand(args: ParsedArgs): Promise<void> {
  onlyFlags(args, ["project", "symbol", "by", "link", "vault", "session"]);
  const text = args.positional.join(" ");
  if (!text.trim()) throw badRequest("missing text", 'Usage: sorvanta log "text" [--project P] [--symbol S] [--by AGENT] [--session ID]');
  const link = flag(args, "link");
  if (link !== undefined && !/^\d{8}-[0-9a-f]{6}$/.test(link))
    throw badRequest("invalid link", "--link takes a note id such as 20251213-a1b2c3.");
  const by = agentName(flag(args, "by"));
  const ctx = await openVaultForCommand(flag(args, "vault"), sessionFrom(flag(args, "session")));
  const entry = await writeAsAgent(ctx, () =>
    logToJournal(ctx, {
      text,
      symbol: flag(args, "symbol"),
      project: flag(args, "project"),
      link,
      author: by === "human" ? undefined : by,
      maxLength: AGENT_LINE_LIMIT,
    }),
  );
  process.stdout.write(`${entry.raw}\n`);
}
