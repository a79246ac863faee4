// Drives the built sorvanta-hub from outside: a hub in a temporary data folder, started with
// --port 0 (its announcement line gives the address), its API and real git against it.
import { spawn, execFile } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";

const here = fileURLToPath(new URL(".", import.meta.url));
export const hubBinary = process.env.SORVANTA_HUB ?? join(here, "../../build/bin/sorvanta-hub");

const made = [];
export function tempDir(prefix = "sorvanta-hub-") {
  const dir = mkdtempSync(join(tmpdir(), prefix));
  made.push(dir);
  return dir;
}
export function removeTempDirs() {
  for (const d of made.splice(0)) rmSync(d, { recursive: true, force: true });
}

export function run(program, args, options = {}) {
  return new Promise((resolve) => {
    execFile(program, args, { maxBuffer: 64 << 20, ...options }, (error, stdout, stderr) => {
      resolve({ code: error ? (typeof error.code === "number" ? error.code : 1) : 0, stdout, stderr });
    });
  });
}

/** `sorvanta-hub init`; answers the data folder and the owner's token. */
export async function initHub({ org = "Acme", seats = 5, ownerEmail = "ada@example.com", ownerName = "Ada" } = {}) {
  const data = join(tempDir(), "hub");
  const r = await run(hubBinary, [
    "init",
    "--data",
    data,
    "--org",
    org,
    "--seats",
    String(seats),
    "--owner-email",
    ownerEmail,
    "--owner-name",
    ownerName,
  ]);
  if (r.code !== 0) throw new Error(`init failed: ${r.stderr}`);
  const token = /svt_[A-Za-z0-9_-]{32}/.exec(r.stdout)?.[0];
  if (!token) throw new Error(`init printed no token: ${r.stdout}`);
  return { data, ownerToken: token, initOutput: r.stdout };
}

/** `sorvanta-hub serve --port 0`; resolves once the announcement line names the address. */
export async function startHub(data, extraArgs = []) {
  const child = spawn(hubBinary, ["serve", "--data", data, "--port", "0", ...extraArgs], {
    stdio: ["ignore", "pipe", "pipe"],
  });
  let stderr = "";
  child.stderr.on("data", (d) => (stderr += d));
  const exited = new Promise((resolve) => child.once("exit", resolve));
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no announcement in 30 s: ${stderr}`)), 30000);
    createInterface({ input: child.stdout }).once("line", (line) => {
      clearTimeout(timer);
      try {
        resolve(JSON.parse(line).url.replace(/\/$/, ""));
      } catch {
        reject(new Error(`unexpected first line: ${line}`));
      }
    });
    child.once("exit", (code) => {
      clearTimeout(timer);
      reject(new Error(`hub exited with ${code}: ${stderr}`));
    });
  });
  return {
    url,
    child,
    stderr: () => stderr,
    async stop(signal = "SIGTERM") {
      if (child.exitCode === null && child.signalCode === null) child.kill(signal);
      await exited;
    },
  };
}

/** One API call; `body` is sent as JSON text unless it is a string already. */
export async function api(url, method, path, token, body) {
  const headers = {};
  if (token) headers.authorization = `Bearer ${token}`;
  if (body !== undefined) headers["content-type"] = "application/json";
  const res = await fetch(url + path, {
    method,
    headers,
    body: body === undefined ? undefined : typeof body === "string" ? body : JSON.stringify(body),
  });
  const text = await res.text();
  let json;
  try {
    json = JSON.parse(text);
  } catch {
    json = undefined;
  }
  return { status: res.status, headers: res.headers, json, text };
}

/** Real git, never prompting, with no user or system configuration of this machine. */
export function git(args, { cwd, home } = {}) {
  return run("git", ["-c", "user.name=Test", "-c", "user.email=test@example.com", ...args], {
    cwd,
    env: { PATH: process.env.PATH, HOME: home ?? tmpdir(), GIT_TERMINAL_PROMPT: "0", GIT_CONFIG_NOSYSTEM: "1", LC_ALL: "C" },
  });
}

/** The hub's git address with the token as the basic-authentication password. */
export function gitUrl(url, token) {
  const u = new URL(url + "/git");
  if (token) {
    u.username = "member";
    u.password = token;
  }
  return u.toString();
}
