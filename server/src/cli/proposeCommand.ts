import { readFileSync } from "node:fs";
import { badRequest } from "../errors";
import { sessionFrom } from "../sessions/sessionId";
import { agentName } from "../vault/textRules";
import { openVaultForCommand, writeAsAgent } from "./agentContext";
import { flag, onlyFlags, type ParsedArgs } from "./parseArgs";

const USAGE =
  "Usage: sorvanta propose edit PATH (--file FILE | --content TEXT) --reason TEXT [--by AGENT]\n       sorvanta propose delete PATH --reason TEXT [--by AGENT]";

function readContent(args: ParsedArgs): string {
  const file = flag(args, "file");
  const content = flag(args, "content");
  if ((file === undefined) === (content === undefined))
    throw badRequest("missing content", `Give exactly one of --file or --content.\n${USAGE}`);
  if (content !== undefined) return content;
  try {
    return readFileSync(file === "-" ? 0 : file!, "utf8");
  } catch (err) {
    throw badRequest("unreadable file", `Cannot read ${file}: ${(err as Error).message}`);
  }
}

export async function proposeCommand(args: ParsedArgs): Promise<void> {
  const [kind, path, ...rest] = args.positional;
  if ((kind !== "edit" && kind !== "delete") || !path || rest.length) throw badRequest("invalid proposal", USAGE);
  onlyFlags(args, kind === "edit" ? ["file", "content", "reason", "by", "vault", "session"] : ["reason", "by", "vault", "session"]);
  const reason = flag(args, "reason");
  if (!reason?.trim()) throw badRequest("missing reason", `Say why with --reason.\n${USAGE}`);
  const by = agentName(flag(args, "by") ?? "agent");
  const content = kind === "edit" ? readContent(args) : undefined;
  const ctx = await openVaultForCommand(flag(args, "vault"), sessionFrom(flag(args, "session")));
  const proposal = await writeAsAgent(ctx, () => ctx.proposals.create({ kind, path, content, reason, author: by }));
  process.stdout.write(`${JSON.stringify({ id: proposal.id, summary: proposal.summary })}\n`);
}
