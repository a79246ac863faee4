// Starts the real local server on a fresh temporary vault, the way the desktop shell does,
// and waits for its announcement line.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { serverScript } from "./paths";

export interface RunningServer {
  url: string;
  vault: string;
  /** The server's XDG_CONFIG_HOME: machine-local settings live under sorvanta/ in it. */
  configHome: string;
  /** Kills the server; the vault stays until `remove`. */
  stop(): Promise<void>;
  /** Kills the server and deletes the vault. */
  remove(): Promise<void>;
}

const ANNOUNCE_MS = 30_000;

export async function startServer(vault = mkdtempSync(join(tmpdir(), "sorvanta-e2e-"))): Promise<RunningServer> {
  // Machine-local settings go to a throw-away folder too, never to the user's own.
  const config = mkdtempSync(join(tmpdir(), "sorvanta-e2e-config-"));
  const child = spawn(process.execPath, [serverScript, "app", "--port", "0", "--vault", vault], {
    stdio: ["ignore", "pipe", "pipe"],
    env: { ...process.env, XDG_CONFIG_HOME: config },
  });
  let errors = "";
  child.stderr.on("data", (chunk: Buffer) => {
    errors = (errors + chunk.toString()).slice(-4000);
  });
  const exited = new Promise<void>((resolve) => child.once("exit", () => resolve()));

  const url = await new Promise<string>((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no announcement within ${ANNOUNCE_MS} ms\n${errors}`)), ANNOUNCE_MS);
    child.once("exit", (code) => {
      clearTimeout(timer);
      reject(new Error(`server exited with ${code} before announcing\n${errors}`));
    });
    createInterface({ input: child.stdout }).on("line", (line) => {
      try {
        const announced: unknown = JSON.parse(line);
        const value = (announced as { url?: unknown }).url;
        if (typeof value === "string") {
          clearTimeout(timer);
          resolve(value);
        }
      } catch {
        // not the announcement
      }
    });
  }).catch(async (error: unknown) => {
    child.kill("SIGKILL");
    throw error;
  });

  const stop = async () => {
    if (child.exitCode === null && child.signalCode === null) child.kill("SIGKILL");
    await exited;
  };
  return {
    url,
    vault,
    configHome: config,
    stop,
    remove: async () => {
      await stop();
      rmSync(vault, { recursive: true, force: true });
      rmSync(config, { recursive: true, force: true });
    },
  };
}
