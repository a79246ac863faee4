// How an agent's tools start this program: the `sorvanta` launcher installed beside the running
// script, by its absolute path (an agent's PATH may know neither it nor node). A script that runs
// from a development tree has no launcher beside it; then it is this Node.js on this script.
import { accessSync, constants, realpathSync, statSync } from "node:fs";
import { basename, dirname, join, resolve } from "node:path";

export interface ProgramCommand {
  command: string;
  /** Arguments that come before the subcommand (the script, when run through node). */
  args: string[];
}

function isExecutableFile(path: string): boolean {
  try {
    accessSync(path, constants.X_OK);
    return statSync(path).isFile();
  } catch {
    return false;
  }
}

/** Where a launcher would find `script`: <dir>/sorvanta beside resources/, or a bundle's MacOS/sorvanta. */
function launcherFor(script: string): string | null {
  const dir = dirname(script);
  const root = dirname(dir);
  if (basename(dir) === "resources") return join(root, "sorvanta");
  if (basename(dir) === "Resources") return join(root, "MacOS", "sorvanta");
  return null;
}

export function sorvantaCommand(scriptPath = process.argv[1] ?? "", nodePath = process.execPath): ProgramCommand {
  let script = resolve(scriptPath);
  try {
    script = realpathSync(script);
  } catch {
    // a script that is gone cannot be resolved further; the path as given still names it
  }
  const launcher = launcherFor(script);
  if (launcher && isExecutableFile(launcher)) return { command: launcher, args: [] };
  return { command: nodePath, args: [script] };
}

/** One word for a POSIX shell: as it is when it is plain, else in single quotes. */
export function shellWord(word: string): string {
  return /^[A-Za-z0-9_/.,:=@%+-]+$/.test(word) ? word : `'${word.replace(/'/g, `'\\''`)}'`;
}
