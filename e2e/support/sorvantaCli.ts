import { execFile } from "node:child_process";
import { promisify } from "node:util";
import { serverScript } from "./paths";

const run = promisify(execFile);

/** Runs the agents' command line (`sorvanta log …`, `note add …`) against a vault. */
export async function sorvantaCli(vault: string, ...args: string[]): Promise<string> {
  const { stdout } = await run(process.execPath, [serverScript, ...args], {
    env: { ...process.env, SORVANTA_VAULT: vault },
  });
  return stdout;
}
