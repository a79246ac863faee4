// Entry point of sorvanta.cjs: the app server and the agent commands.
import { ApiError } from "./errors";
import { appCommand } from "./cli/appCommand";
import { HELP } from "./cli/helpText";
import { logCommand } from "./cli/logCommand";
import { noteCommand } from "./cli/noteCommand";
import { parseArgs } from "./cli/parseArgs";
import { proposeCommand } from "./cli/proposeCommand";

const COMMANDS: Record<string, (args: ReturnType<typeof parseArgs>) => Promise<void>> = {
  app: appCommand,
  log: logCommand,
  note: noteCommand,
  propose: proposeCommand,
};

async function main(argv: string[]): Promise<void> {
  const [command, ...rest] = argv;
  if (!command || command === "--help" || command === "-h" || command === "help") {
    process.stdout.write(HELP);
    return;
  }
  const run = COMMANDS[command];
  if (!run) throw new ApiError(400, "unknown command", `Unknown command "${command}". Run sorvanta --help for the commands.`);
  const args = parseArgs(rest);
  if (args.flags.has("help")) {
    process.stdout.write(HELP);
    return;
  }
  await run(args);
}

main(process.argv.slice(2)).catch((err: unknown) => {
  if (err instanceof ApiError) {
    process.stderr.write(`sorvanta: ${err.hint}\n`);
    process.exit(2);
  }
  process.stderr.write(`sorvanta: ${(err as Error)?.stack ?? String(err)}\n`);
  process.exit(1);
});
