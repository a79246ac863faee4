// Git sync of a 10,000-note vault through POST /api/sync/run, against `git fetch` plus `git push`
// alone on the same repositories: once with nothing to do, once with 100 changed notes.
// Goal: the sync under 1.5x the bare fetch and push.
import { execFileSync, spawn } from "node:child_process";
import { appendFileSync, mkdtempSync, rmSync } from "node:fs";
import { request } from "node:http";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";
import { generateVault } from "./lib/gen-vault.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const NOTES = Number(process.env.BENCH_NOTES ?? 10_000);
const RUNS = Number(process.env.BENCH_RUNS ?? 7);
const CHANGED = 100;
const work = mkdtempSync(join(tmpdir(), "sorvanta-bench-sync-"));
const vault = join(work, "vault");
const remote = join(work, "remote.git");

const { build } = await import(join(here, "../server/node_modules/esbuild/lib/main.js")).catch(() => import("esbuild"));
const { bundleOptions } = await import(join(here, "../server/build.mjs"));
const bundle = join(work, "sorvanta.cjs");
await build(bundleOptions(bundle));

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (x) => `${x.toFixed(1)} ms`;
const now = () => process.hrtime.bigint();
const since = (t) => Number(process.hrtime.bigint() - t) / 1e6;
const git = (...args) => execFileSync("git", ["-c", "user.name=Bench", "-c", "user.email=bench@localhost", ...args], { cwd: vault, stdio: "pipe" });

function startApp() {
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [bundle, "app", "--port", "0", "--vault", vault], {
      env: {
        ...process.env,
        XDG_CONFIG_HOME: join(work, "config"),
        XDG_CACHE_HOME: join(work, "cache"),
        SORVANTA_WEB_DIR: join(work, "no-web"),
        // The sync commits what is pending itself; no background fetch between runs.
        SORVANTA_COMMIT_DELAY_MS: "600000",
        SORVANTA_FETCH_INTERVAL_MS: "0",
      },
      stdio: ["ignore", "pipe", "ignore"],
    });
    createInterface({ input: child.stdout }).once("line", (line) => resolve({ child, url: JSON.parse(line).url }));
    child.once("exit", (code) => reject(new Error(`server exited ${code}`)));
  });
}

function subscribe(url) {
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
          const data = /^data: (.*)$/m.exec(block)?.[1];
          if (!block.startsWith("event: vault-changed") || !data) continue;
          const files = JSON.parse(data).files;
          for (const w of [...waiters]) if (w.match(files)) waiters.splice(waiters.indexOf(w), 1), w.done();
        }
      });
      resolve({ waitFor: (match) => new Promise((done) => waiters.push({ match, done })), close: () => res.destroy() });
    }).end();
  });
}

async function post(url, path, body) {
  const res = await fetch(new URL(path, url), { method: "POST", headers: { "content-type": "application/json" }, body: body && JSON.stringify(body) });
  const answer = await res.json();
  if (!res.ok) throw new Error(`${path}: ${res.status} ${JSON.stringify(answer)}`);
  return answer;
}

const notePaths = () =>
  execFileSync("git", ["ls-files", "projects/*/notes/*.md"], { cwd: vault, encoding: "utf8", maxBuffer: 64 << 20 })
    .split("\n")
    .filter(Boolean);

let app;
try {
  console.log(`sync: generating ${NOTES} notes`);
  generateVault(vault, { notes: NOTES });
  execFileSync("git", ["init", "-q", "--bare", "-b", "main", remote]);
  app = await startApp();
  await post(app.url, "/api/sync/remote", { remoteUrl: remote });
  const first = await post(app.url, "/api/sync/run");
  if (!first.synced) throw new Error(`first sync failed: ${JSON.stringify(first)}`);
  const events = await subscribe(app.url);
  const paths = notePaths();

  const fetchPush = () => {
    const t = now();
    git("fetch", "--quiet", "origin");
    git("push", "--quiet", "origin", "main");
    return since(t);
  };
  const change = async (round) => {
    const batch = paths.slice(round * CHANGED, (round + 1) * CHANGED);
    const seen = events.waitFor((files) => files.includes(batch.at(-1)));
    for (const p of batch) appendFileSync(join(vault, p), `- bench edit ${round}\n`);
    await seen; // the server has seen the edits (index updated) before the clock starts
  };

  // Nothing to do: the sync still commits nothing, fetches, finds nothing to merge or push.
  const idleSync = [];
  const idleRef = [];
  for (let i = 0; i < RUNS; i++) {
    let t = now();
    const r = await post(app.url, "/api/sync/run");
    idleSync.push(since(t));
    if (!r.synced) throw new Error(JSON.stringify(r));
    idleRef.push(fetchPush());
  }

  // 100 changed notes: the sync commits them, fetches and pushes. The reference gets the same
  // edits committed outside the clock, then only fetch and push are timed.
  const busySync = [];
  const busyRef = [];
  const busyRefCommit = [];
  let round = 0;
  for (let i = 0; i < RUNS; i++) {
    await change(round++);
    let t = now();
    const r = await post(app.url, "/api/sync/run");
    busySync.push(since(t));
    if (!r.synced || r.pushed !== 1) throw new Error(JSON.stringify(r));
    await change(round++);
    t = now();
    git("add", "-A");
    git("commit", "-q", "-m", "bench edits");
    const commit = since(t);
    const fp = fetchPush();
    busyRef.push(fp);
    busyRefCommit.push(commit + fp);
  }
  events.close();

  const report = (name, sync, ref, refLabel) => {
    const ratio = median(sync) / median(ref);
    console.log(`  ${name}: sync ${ms(median(sync))} vs ${refLabel} ${ms(median(ref))} → ${ratio.toFixed(2)}x (goal < 1.5x) ${ratio < 1.5 ? "ok" : "OVER"}`);
  };
  console.log(`sync of ${NOTES} notes, medians of ${RUNS} runs:`);
  report("nothing to do", idleSync, idleRef, "git fetch + push");
  report(`${CHANGED} changed notes`, busySync, busyRef, "git fetch + push");
  report(`${CHANGED} changed notes`, busySync, busyRefCommit, "git add + commit + fetch + push");
} finally {
  if (app) await new Promise((r) => (app.child.once("exit", r), app.child.kill("SIGKILL")));
  rmSync(work, { recursive: true, force: true });
}
