// Starts the real team hub (build/bin/sorvanta-hub, from the native build) in a temporary data
// folder: `init` for the owner's token, then `serve --port 0` and its announcement line.
import { execFileSync, spawn } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { repoRoot } from "./paths";

export const hubBinary = process.env.SORVANTA_HUB ?? join(repoRoot, "build/bin/sorvanta-hub");
export const hubBuilt = existsSync(hubBinary);

export interface RunningHub {
  url: string;
  ownerToken: string;
  remove(): Promise<void>;
}

export async function startHub(org: string, seats: number, ownerEmail: string, ownerName: string): Promise<RunningHub> {
  const folder = mkdtempSync(join(tmpdir(), "sorvanta-e2e-hub-"));
  const data = join(folder, "hub");
  const printed = execFileSync(
    hubBinary,
    ["init", "--data", data, "--org", org, "--seats", String(seats), "--owner-email", ownerEmail, "--owner-name", ownerName],
    { encoding: "utf8" },
  );
  const ownerToken = /svt_[A-Za-z0-9_-]{32}/.exec(printed)?.[0];
  if (!ownerToken) throw new Error(`sorvanta-hub init printed no token:\n${printed}`);

  const child = spawn(hubBinary, ["serve", "--data", data, "--port", "0"], { stdio: ["ignore", "pipe", "pipe"] });
  let errors = "";
  child.stderr.on("data", (chunk: Buffer) => (errors = (errors + chunk.toString()).slice(-4000)));
  const exited = new Promise<void>((resolve) => child.once("exit", () => resolve()));
  const url = await new Promise<string>((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`the hub did not announce itself\n${errors}`)), 30_000);
    child.once("exit", (code) => {
      clearTimeout(timer);
      reject(new Error(`the hub exited with ${code}\n${errors}`));
    });
    createInterface({ input: child.stdout }).once("line", (line) => {
      clearTimeout(timer);
      resolve(String((JSON.parse(line) as { url: string }).url).replace(/\/$/, ""));
    });
  });
  return {
    url,
    ownerToken,
    async remove() {
      if (child.exitCode === null && child.signalCode === null) child.kill("SIGKILL");
      await exited;
      rmSync(folder, { recursive: true, force: true });
    },
  };
}
