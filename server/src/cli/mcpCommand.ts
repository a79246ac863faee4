// `sorvanta mcp`: a Model Context Protocol server on standard input and output for coding agents.
// Standard output carries protocol messages only; everything else goes to standard error.
import { McpServer } from "@modelcontextprotocol/sdk/server/mcp.js";
import { StdioServerTransport } from "@modelcontextprotocol/sdk/server/stdio.js";
import { watchVault } from "../events/vaultWatcher";
import { indexCacheFile } from "../index/indexCache";
import { trackRequests } from "../mcp/pendingRequests";
import { registerVaultTools } from "../mcp/vaultTools";
import { SearchIndexHolder } from "../search/vaultSearchIndex";
import { newSessionId } from "../sessions/sessionId";
import { agentName } from "../vault/textRules";
import { openVaultForCommand } from "./agentContext";
import { flag, onlyFlags, type ParsedArgs } from "./parseArgs";

const INSTRUCTIONS =
  "Tools of the Sorvanta vault, the notes this project shares with its person. At the start, read project_context. " +
  "Log each conclusion with log; write a note with add_note for every decision and every fixed bug; search before deciding " +
  "what may have been decided before. Never edit a person's document: propose_edit or propose_delete, with a reason.";

/** A client's self-reported name as an agent name (e.g. "claude-code"), when no --by was given. */
function clientAgentName(name: string | undefined): string {
  const cleaned = (name ?? "")
    .toLowerCase()
    .replace(/[^a-z0-9._-]+/g, "-")
    .replace(/^-+|-+$/g, "")
    .slice(0, 40);
  return cleaned || "agent";
}

export async function mcpCommand(args: ParsedArgs): Promise<void> {
  onlyFlags(args, ["project", "by", "vault"]);
  // A library that logs with console.log would corrupt the protocol stream.
  console.log = console.info = console.debug = console.warn;
  const by = flag(args, "by") === undefined ? undefined : agentName(flag(args, "by"));
  // Every connection is a session of its own; its commits carry the id, so the person sees its
  // receipt on Today and can undo it as a whole.
  const session = newSessionId();
  const ctx = await openVaultForCommand(flag(args, "vault"), session);
  // The index loads while the client says hello; tools wait for it.
  const ready = ctx.index.load(indexCacheFile(ctx.vault));
  ready.catch((err: Error) => ctx.log(`index: ${err.message}`));
  // Other writers (the app, the person's editor, other agents) change the vault meanwhile.
  const watcher = watchVault(ctx, { indexOnly: true });

  const server = new McpServer({ name: "sorvanta", version: "0.1.0" }, { instructions: INSTRUCTIONS });
  registerVaultTools(server, {
    ctx: { ...ctx, search: new SearchIndexHolder(ctx) },
    ready,
    project: flag(args, "project") ?? "inbox",
    session,
    agent: () => by ?? clientAgentName(server.server.getClientVersion()?.name),
  });

  let requests: { idle(): Promise<void> } | null = null;
  let stopping = false;
  const stop = async () => {
    if (stopping) return;
    stopping = true;
    // A call that never ends must not keep the agent's session from closing.
    setTimeout(() => process.exit(0), 10_000).unref();
    // Calls still running when the client hangs up finish, and commit, before the exit.
    await requests?.idle();
    await watcher.close().catch(() => undefined);
    // Only this process's own writes: anything else in the vault is the app's to commit.
    if (ctx.commits.hasPending()) await ctx.commits.flush();
    process.exit(0);
  };
  const transport = new StdioServerTransport();
  transport.onclose = () => void stop();
  // The client ends the session by closing our standard input.
  process.stdin.once("end", () => void stop());
  process.once("SIGTERM", () => void stop());
  process.once("SIGINT", () => void stop());
  await server.connect(transport);
  requests = trackRequests(transport);
  ctx.log(`mcp: serving vault ${ctx.vault} (session ${session})`);
}
