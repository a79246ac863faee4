// Starts the real server (the esbuild bundle) as a child process on a temporary vault:
//   const s = await startServer();   s.url, s.vault, s.request("POST", "/api/journal", {...}), s.stop()
// The child runs with its own XDG_CONFIG_HOME so settings never touch the developer's.
import { spawn, type ChildProcess } from "node:child_process";
import { request as httpRequest } from "node:http";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { afterAll, beforeAll } from "vitest";
import { serverBundlePath } from "./bundle";
import { removeTempDirs, tempDir } from "./tempDirs";

export interface ApiResponse<T = unknown> {
  status: number;
  headers: Headers;
  body: T;
  text: string;
}

export interface RunningServer {
  url: string;
  port: number;
  vault: string;
  configHome: string;
  child: ChildProcess;
  /** Everything the server wrote on stderr so far. */
  stderr(): string;
  /** Sends a request with the headers our UI sends (Host, Content-Type: application/json). */
  request<T = unknown>(method: string, path: string, body?: unknown, headers?: Record<string, string>): Promise<ApiResponse<T>>;
  /** Sends a request with exactly these headers (fetch would fix Host and Origin itself). */
  rawRequest(method: string, path: string, headers: Record<string, string>, body?: string): Promise<{ status: number; body: string }>;
  /** Ends the server with SIGTERM (or `signal`) and waits for its exit. */
  stop(signal?: NodeJS.Signals): Promise<void>;
}

export interface StartOptions {
  vault?: string;
  configHome?: string;
  env?: NodeJS.ProcessEnv;
  /** Commit debounce for the run; short so tests see commits quickly. */
  commitDelayMs?: number;
}

export async function startServer(opts: StartOptions = {}): Promise<RunningServer> {
  const vault = opts.vault ?? join(tempDir(), "vault");
  const configHome = opts.configHome ?? tempDir("sorvanta-config-");
  const child = spawn(process.execPath, [serverBundlePath(), "app", "--port", "0", "--vault", vault], {
    env: {
      ...process.env,
      XDG_CONFIG_HOME: configHome,
      XDG_CACHE_HOME: join(configHome, "cache"),
      SORVANTA_COMMIT_DELAY_MS: String(opts.commitDelayMs ?? 200),
      SORVANTA_WEB_DIR: process.env.SORVANTA_WEB_DIR ?? join(vault, "..", "no-web"),
      ...opts.env,
    },
    stdio: ["ignore", "pipe", "pipe"],
  });
  let stderr = "";
  child.stderr!.on("data", (d: Buffer) => (stderr += d.toString()));
  const url = await new Promise<string>((resolve, reject) => {
    const lines = createInterface({ input: child.stdout! });
    const timer = setTimeout(() => reject(new Error(`no announcement within 20 s; stderr: ${stderr}`)), 20_000);
    lines.once("line", (line) => {
      clearTimeout(timer);
      try {
        resolve((JSON.parse(line) as { url: string }).url);
      } catch {
        reject(new Error(`unexpected first line: ${line}`));
      }
    });
    child.once("exit", (code) => {
      clearTimeout(timer);
      reject(new Error(`server exited with ${code}; stderr: ${stderr}`));
    });
  });
  const port = Number(new URL(url).port);
  const exited = new Promise<void>((resolve) => child.once("exit", () => resolve()));

  return {
    url,
    port,
    vault,
    configHome,
    child,
    stderr: () => stderr,
    async request(method, path, body, headers = {}) {
      const res = await fetch(new URL(path, url), {
        method,
        headers: { "content-type": "application/json", ...headers },
        body: body === undefined ? undefined : typeof body === "string" ? body : JSON.stringify(body),
      });
      const text = await res.text();
      let parsed: unknown = text;
      try {
        parsed = JSON.parse(text);
      } catch {
        // not JSON; the test decides whether that is a fault
      }
      return { status: res.status, headers: res.headers, body: parsed as never, text };
    },
    rawRequest(method, path, headers, body) {
      return new Promise((resolve, reject) => {
        const req = httpRequest({ host: "127.0.0.1", port, method, path, headers, setHost: false }, (res) => {
          let text = "";
          res.on("data", (d: Buffer) => (text += d.toString()));
          res.on("end", () => resolve({ status: res.statusCode ?? 0, body: text }));
        });
        req.on("error", reject);
        req.end(body);
      });
    },
    async stop(signal = "SIGTERM") {
      if (child.exitCode === null && child.signalCode === null) child.kill(signal);
      await exited;
    },
  };
}

/**
 * One real server for the whole test file: started before its tests, stopped (and the temporary
 * folders removed) after them. The answer stands for the server once it has started.
 */
export function serverForFile(opts: StartOptions = {}): RunningServer {
  let server: RunningServer | undefined;
  beforeAll(async () => {
    server = await startServer(opts);
  });
  afterAll(async () => {
    await server?.stop();
    removeTempDirs();
  });
  return new Proxy({} as RunningServer, {
    get(_target, name) {
      if (!server) throw new Error("the test server is used before it has started");
      return Reflect.get(server, name);
    },
  });
}
