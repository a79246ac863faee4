// A small argument reader: positional words, `--name value`, repeatable flags and `--flag=value`.
import { ApiError } from "../errors";

export interface ParsedArgs {
  positional: string[];
  flags: Map<string, string[]>;
}

export function parseArgs(argv: string[], booleanFlags: string[] = ["help"]): ParsedArgs {
  const positional: string[] = [];
  const flags = new Map<string, string[]>();
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (a === "--") {
      positional.push(...argv.slice(i + 1));
      break;
    }
    if (a === "-h") {
      flags.set("help", ["true"]);
      continue;
    }
    if (a.startsWith("--")) {
      const eq = a.indexOf("=");
      const name = eq > 0 ? a.slice(2, eq) : a.slice(2);
      let value: string;
      if (eq > 0) value = a.slice(eq + 1);
      else if (booleanFlags.includes(name)) value = "true";
      else {
        if (i + 1 >= argv.length) throw new ApiError(400, "missing value", `The option --${name} needs a value.`);
        value = argv[++i];
      }
      flags.set(name, [...(flags.get(name) ?? []), value]);
    } else positional.push(a);
  }
  return { positional, flags };
}

export const flag = (args: ParsedArgs, name: string): string | undefined => args.flags.get(name)?.at(-1);
export const flags = (args: ParsedArgs, name: string): string[] => args.flags.get(name) ?? [];

/** Refuses options the command does not know, so a typo never passes silently. */
export function onlyFlags(args: ParsedArgs, known: string[]): void {
  for (const name of args.flags.keys()) {
    if (!known.includes(name))
      throw new ApiError(400, "unknown option", `Unknown option --${name}. Known: ${known.map((k) => `--${k}`).join(", ")}.`);
  }
}
