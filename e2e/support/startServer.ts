// Starts the real local server on a fresh temporary vault, the way the desktop shell does,
// and waits for its announcement line.
import { spawn } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, readlinkSync, realpathSync, rmSync } from "node:fs";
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
      // A git the server started (a background commit, git's own upkeep after it) outlives the
      // kill and may still be writing into .git: the folder goes once no git works in it.
      await gitGoneFrom(vault);
      rmSync(vault, { recursive: true, force: true, maxRetries: 5 });
      rmSync(config, { recursive: true, force: true });
    },
  };
}

/** Whether a git process works in `folder` (its working folder is in it). */
function gitWorksIn(folder: string): boolean {
  for (const pid of readdirSync("/proc").filter((d) => /^\d+$/.test(d))) {
    try {
      const comm = readFileSync(`/proc/${pid}/comm`, "utf8").trim();
      if (comm !== "git" && !comm.startsWith("git-")) continue;
      const cwd = readlinkSync(`/proc/${pid}/cwd`);
      if (cwd === folder || cwd.startsWith(`${folder}/`)) return true;
    } catch {
      // ended while we looked
    }
  }
  return false;
}

const GIT_GONE_MS = 30_000;

async function gitGoneFrom(vault: string): Promise<void> {
  let folder: string;
  try {
    folder = realpathSync(vault);
  } catch {
    return;
  }
  const deadline = Date.now() + GIT_GONE_MS;
  while (gitWorksIn(folder) && Date.now() < deadline) await new Promise((resolve) => setTimeout(resolve, 50));
}
