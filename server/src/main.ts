// Entry point of sorvanta.cjs: the app server and the agent commands.
import { badRequest, DomainError } from "./errors";
import { HELP } from "./cli/helpText";
import { parseArgs, type ParsedArgs } from "./cli/parseArgs";

type Command = (args: ParsedArgs) => Promise<void>;

// Loaded on demand: an agent's one-line log should not pay for the HTTP server's start-up.
const COMMANDS: Record<string, () => Promise<Command>> = {
  app: () => import("./cli/appCommand").then((m) => m.appCommand),
  log: () => import("./cli/logCommand").then((m) => m.logCommand),
  note: () => import("./cli/noteCommand").then((m) => m.noteCommand),
  propose: () => import("./cli/proposeCommand").then((m) => m.proposeCommand),
  context: () => import("./cli/contextCommand").then((m) => m.contextCommand),
  mcp: () => import("./cli/mcpCommand").then((m) => m.mcpCommand),
};

async function main(argv: string[]): Promise<void> {
  const [command, ...rest] = argv;
  if (!command || command === "--help" || command === "-h" || command === "help") {
    process.stdout.write(HELP);
    return;
  }
  const load = COMMANDS[command];
  if (!load) throw badRequest("unknown command", `Unknown command "${command}". Run sorvanta --help for the commands.`);
  const args = parseArgs(rest);
  if (args.flags.has("help")) {
    process.stdout.write(HELP);
    return;
  }
  await (
    await load()
  )(args);
}

main(process.argv.slice(2)).catch((err: unknown) => {
  if (err instanceof DomainError) {
    process.stderr.write(`sorvanta: ${err.hint}\n`);
    process.exit(2);
  }
  process.stderr.write(`sorvanta: ${(err as Error)?.stack ?? String(err)}\n`);
  process.exit(1);
});
