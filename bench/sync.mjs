// Git sync of a 10,000-note vault through POST /api/sync/run, against `git fetch` plus `git push`
// alone on the same repositories: once with nothing to do, once with 100 changed notes.
// Goal: the sync under 1.5x the bare fetch and push.
import { execFileSync } from "node:child_process";
import { appendFileSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { median, ms, since } from "./lib/figures.mjs";
import { generateVault } from "./lib/gen-vault.mjs";
import { buildBundle, startServer, stopServer, subscribeEvents, postJson as post } from "./lib/server.mjs";

const NOTES = Number(process.env.BENCH_NOTES ?? 10_000);
const RUNS = Number(process.env.BENCH_RUNS ?? 7);
const CHANGED = 100;
const work = mkdtempSync(join(tmpdir(), "sorvanta-bench-sync-"));
const vault = join(work, "vault");
const remote = join(work, "remote.git");

const bundle = await buildBundle(work);

const now = () => process.hrtime.bigint();
const git = (...args) =>
  execFileSync("git", ["-c", "user.name=Bench", "-c", "user.email=bench@localhost", ...args], { cwd: vault, stdio: "pipe" });

// The sync commits what is pending itself; no background fetch between runs.
const startApp = () => startServer({ bundle, vault, work, env: { SORVANTA_COMMIT_DELAY_MS: "600000", SORVANTA_FETCH_INTERVAL_MS: "0" } });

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
  const events = await subscribeEvents(app.url);
  const paths = notePaths();

  const fetchPush = () => {
    const t = now();
    git("fetch", "--quiet", "origin");
    git("push", "--quiet", "origin", "main");
    return since(t);
  };
  const change = async (round) => {
    const batch = paths.slice(round * CHANGED, (round + 1) * CHANGED);
    const seen = events.next((files) => files.includes(batch.at(-1)));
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
    console.log(
      `  ${name}: sync ${ms(median(sync))} vs ${refLabel} ${ms(median(ref))} → ${ratio.toFixed(2)}x (goal < 1.5x) ${ratio < 1.5 ? "ok" : "OVER"}`,
    );
  };
  console.log(`sync of ${NOTES} notes, medians of ${RUNS} runs:`);
  report("nothing to do", idleSync, idleRef, "git fetch + push");
  report(`${CHANGED} changed notes`, busySync, busyRef, "git fetch + push");
  report(`${CHANGED} changed notes`, busySync, busyRefCommit, "git add + commit + fetch + push");
} finally {
  if (app) await stopServer(app.child);
  rmSync(work, { recursive: true, force: true });
}
