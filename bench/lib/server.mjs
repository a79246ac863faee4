// The local server as the benchmarks run it: the bundle built from the sources into a work folder,
// started on a vault with its own config and cache folders, stopped, and its change events followed.
import { spawn } from "node:child_process";
import { request } from "node:http";
import { dirname, join } from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";
import { since } from "./figures.mjs";

const here = dirname(fileURLToPath(import.meta.url));

/** Builds the server as the release does, into `work`; answers the path of its sorvanta.cjs. */
export async function buildBundle(work) {
  const { buildServer } = await import(join(here, "../../server/build.mjs"));
  const bundle = join(work, "sorvanta.cjs");
  await buildServer(bundle);
  return bundle;
}

/**
 * Starts `sorvanta app` on `vault` (config and start-up cache under `work`, `env` on top) and
 * resolves at its announcement: the child, its URL, and the clock reading taken just before the
 * spawn (`startedAt`, from process.hrtime.bigint) with the milliseconds to the announcement.
 */
export function startServer({ bundle, vault, work, env = {} }) {
  return new Promise((resolve, reject) => {
    const startedAt = process.hrtime.bigint();
    const child = spawn(process.execPath, [bundle, "app", "--port", "0", "--vault", vault], {
      env: {
        ...process.env,
        XDG_CONFIG_HOME: join(work, "config"),
        XDG_CACHE_HOME: join(work, "cache"),
        SORVANTA_WEB_DIR: join(work, "no-web"),
        ...env,
      },
      stdio: ["ignore", "pipe", "ignore"],
    });
    createInterface({ input: child.stdout }).once("line", (line) => {
      const announcedMs = Number(process.hrtime.bigint() - startedAt) / 1e6;
      resolve({ child, url: JSON.parse(line).url, startedAt, announcedMs });
    });
    child.once("exit", (code) => reject(new Error(`server exited ${code}`)));
  });
}

/** Kills the server outright (as the shell does at exit) and waits for it to be gone. */
export const stopServer = (child) => new Promise((r) => (child.once("exit", r), child.kill("SIGKILL")));

/**
 * Follows GET /api/events. `next(match)` resolves at the next `vault-changed` event whose changed
 * files `match` accepts (any event without `match`) with the clock reading when it arrived.
 */
export function subscribeEvents(url) {
  return new Promise((resolve) => {
    const u = new URL("/api/events", url);
    const waiters = [];
    request({ host: u.hostname, port: u.port, path: u.pathname, headers: { host: u.host } }, (res) => {
      let buf = "";
      res.on("data", (d) => {
        buf += d;
        let i;
        while ((i = buf.indexOf("\n\n")) >= 0) {
          const block = buf.slice(0, i);
          buf = buf.slice(i + 2);
          if (!block.startsWith("event: vault-changed")) continue;
          const at = process.hrtime.bigint();
          const data = /^data: (.*)$/m.exec(block)?.[1];
          const files = data ? (JSON.parse(data).files ?? []) : [];
          for (const w of [...waiters]) {
            if (!w.match(files)) continue;
            waiters.splice(waiters.indexOf(w), 1);
            w.done(at);
          }
        }
      });
      resolve({ next: (match = () => true) => new Promise((done) => waiters.push({ match, done })), close: () => res.destroy() });
    }).end();
  });
}

/** GETs `path` and reads the whole answer; answers the milliseconds it took. */
export async function timedGet(url, path) {
  const t = process.hrtime.bigint();
  const res = await fetch(new URL(path, url));
  await res.arrayBuffer();
  if (!res.ok) throw new Error(`${path}: ${res.status}`);
  return since(t);
}

/** POSTs `body` as JSON; answers the server's JSON answer, or throws with it. */
export async function postJson(url, path, body) {
  const res = await fetch(new URL(path, url), {
    method: "POST",
    headers: { "content-type": "application/json" },
    body: body && JSON.stringify(body),
  });
  const answer = await res.json();
  if (!res.ok) throw new Error(`${path}: ${res.status} ${JSON.stringify(answer)}`);
  return answer;
}
