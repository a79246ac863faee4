// A big vault, every figure in one run: 100,000 notes, three years of journal, 20 projects.
//   - the first start (no start-up cache) and a later start: announcement and the first answers of
//     /api/bootstrap, /api/today and /api/search, against reading every vault file once with `cat`
//     (goal ≤ 1.5x); the first start's progress readings (indexed n of N) while the window waits
//   - search p95 over a mix of English, Chinese, Japanese and Korean questions (goal ≤ 20 ms)
//   - the server's resident memory against the bytes of the vault's files (goal ≤ 3x)
//   - every page's calls, warm: today, project, timeline, cards, evolution, cleanup (with planted
//     duplicates), weekly report (goal p95 ≤ 200 ms)
//   - a line appended by another process to its change event (goal p95 ≤ 100 ms), and the
//     kernel watches the server holds for it
//   - a sync with nothing to do against `git fetch` + `git push` (goal ≤ 1.5x)
// Sizes: BENCH_NOTES (100000), BENCH_DAYS (1095), BENCH_PROJECTS (20). BENCH_BUNDLE runs an
// already built sorvanta.cjs instead of building one (to compare two versions).
// Figures from a busy machine are worth little: compare the ratios, or run on a quiet one.
import { execFileSync } from "node:child_process";
import { appendFileSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { deserialize } from "node:v8";
import { median, ms, quantile, since } from "./lib/figures.mjs";
import { generatedNotes, generateVault } from "./lib/gen-vault.mjs";
import { buildBundle, startServer, stopServer, subscribeEvents, timedGet as get, postJson as post } from "./lib/server.mjs";

const NOTES = Number(process.env.BENCH_NOTES ?? 100_000);
const DAYS = Number(process.env.BENCH_DAYS ?? 3 * 365);
const PROJECTS = Number(process.env.BENCH_PROJECTS ?? 20);
const work = mkdtempSync(join(tmpdir(), "sorvanta-bench-scale-"));
const vault = join(work, "vault");
const remote = join(work, "remote.git");
const say = (line) => console.log(`scale: ${line}`);
const ratio = (x, ref) => `${(x / ref).toFixed(2)}x`;
const verdict = (ok) => (ok ? "ok" : "OVER");

const gitEnv = {
  ...process.env,
  GIT_AUTHOR_NAME: "bench",
  GIT_AUTHOR_EMAIL: "bench@localhost",
  GIT_COMMITTER_NAME: "bench",
  GIT_COMMITTER_EMAIL: "bench@localhost",
};
const git = (...args) => execFileSync("git", args, { cwd: vault, env: gitEnv, stdio: "pipe", maxBuffer: 256 << 20 });

/** Near-duplicates and supersede chains for the cleanup and evolution pages, then the first commit. */
function enrich(ids) {
  const { pathOf, withLine } = generatedNotes(vault);
  const chains = Math.min(1500, Math.floor(ids.length / 10));
  for (let i = 1; i < chains; i++) if (i % 5 !== 0) withLine(ids[i], `supersedes: ${ids[i - 1]}`);
  for (let i = 0; i < 50; i++) {
    const source = ids[Math.floor(ids.length / 2) + i];
    const copy = `${source.slice(0, 9)}${(0xf00000 + i).toString(16)}`;
    const text = readFileSync(join(vault, pathOf.get(source)), "utf8");
    writeFileSync(join(vault, dirname(pathOf.get(source)), `${copy}.md`), text.replace(/^id: .*$/m, `id: ${copy}`));
  }
  git("init", "-q", "-b", "main");
  git("add", "-A");
  git("commit", "-q", "-m", "Generated vault");
}

function catAll() {
  const t = process.hrtime.bigint();
  execFileSync("bash", ["-c", "find . -path ./.git -prune -o -type f -print0 | xargs -0 cat > /dev/null"], { cwd: vault });
  return since(t);
}

/** Bytes of every vault file outside .git, and the folders a watcher has to watch. */
function vaultSize() {
  let folders = 0;
  const walk = (dir) => {
    folders++;
    for (const e of readdirSync(dir, { withFileTypes: true }))
      if (e.isDirectory() && e.name !== ".git" && e.name !== "node_modules") walk(join(dir, e.name));
  };
  walk(vault);
  const sizes = "find . -path ./.git -prune -o -type f -printf '%s\\n' | awk '{s+=$1} END {print s}'";
  const bytes = Number(execFileSync("bash", ["-c", sizes], { cwd: vault, encoding: "utf8" }));
  return { bytes, folders };
}

const memoryOf = (pid) => {
  const status = readFileSync(`/proc/${pid}/status`, "utf8");
  const kb = (name) => Number(new RegExp(`^${name}:\\s+(\\d+)`, "m").exec(status)?.[1] ?? NaN);
  return { rss: kb("VmRSS") * 1024, peak: kb("VmHWM") * 1024 };
};

/** The inotify watches a process holds (its descriptors' fdinfo). */
function watchesOf(pid) {
  let n = 0;
  for (const fd of readdirSync(`/proc/${pid}/fdinfo`)) {
    try {
      n += readFileSync(`/proc/${pid}/fdinfo/${fd}`, "utf8")
        .split("\n")
        .filter((l) => l.startsWith("inotify wd:")).length;
    } catch {
      // closed meanwhile
    }
  }
  return n;
}

const FIRST_CALLS = ["/api/bootstrap", "/api/today", "/api/search?q=cache+latency"];

/**
 * Starts the server and asks the window's first calls at once; meanwhile reads the start-up
 * progress the window shows (GET /api/startup) until the first answer is in.
 */
async function startApp(bundle, env = {}) {
  const app = await startServer({ bundle, vault, work, env: { SORVANTA_FETCH_INTERVAL_MS: "0", ...env } });
  const progress = [];
  let answered = false;
  const polling = (async () => {
    while (!answered) {
      try {
        const res = await fetch(new URL("/api/startup", app.url));
        if (res.ok) progress.push(await res.json());
        else await res.arrayBuffer();
      } catch {
        // not yet
      }
      await new Promise((r) => setTimeout(r, 100));
    }
  })();
  const answer = async (path) => {
    await get(app.url, path);
    return Number(process.hrtime.bigint() - app.startedAt) / 1e6;
  };
  const [bootstrap, today, search] = await Promise.all(FIRST_CALLS.map(answer));
  answered = true;
  await polling;
  return { ...app, firstAnswer: { bootstrap, today, search }, progress };
}

/** Until the start-up cache holds the search index and the code cache is written. */
async function startupCacheWritten(bundle) {
  const dir = join(work, "cache", "sorvanta");
  const codeCached = (files) =>
    files.some((f) => f.startsWith("code-") && f.endsWith(".bin")) || !existsSync(join(dirname(bundle), "sorvanta-core.cjs"));
  for (let waited = 0; waited < 900_000; waited += 500) {
    try {
      const files = readdirSync(dir);
      for (const f of files.filter((f) => f.startsWith("index-"))) {
        const cache = deserialize(readFileSync(join(dir, f)));
        if (cache.sections?.search && codeCached(files)) return;
      }
    } catch {
      // not written yet, or being replaced
    }
    await new Promise((r) => setTimeout(r, 500));
  }
  throw new Error("the server wrote no start-up cache with the search index");
}

/** Resolves with `promise`, or with null after `ms` milliseconds. */
const within = (promise, ms) => Promise.race([promise, new Promise((r) => setTimeout(() => r(null), ms))]);

const SEARCHES = [
  "cache latency",
  "retry budget",
  "schema",
  "render layout canvas",
  "缓存",
  "同步 渲染",
  "搜索日志",
  "sync conflict yesterday",
  "merge branch last week",
  "バックアップ",
  "데이터베이스",
  "queue socket buffer",
  "lat",
  "outline export",
  "decisions this month",
];

const pageCalls = (project) => [
  ["today", "/api/today"],
  ["project", `/api/projects/${project}/home`],
  ["timeline", "/api/timeline"],
  ["timeline of a project", `/api/timeline?project=${project}`],
  ["cards", "/api/cards"],
  ["evolution", "/api/evolution"],
  ["cleanup", "/api/cleanup"],
  ["weekly report", "/api/reports/weekly"],
];

let app;
try {
  const bundle = process.env.BENCH_BUNDLE || (await buildBundle(work));
  let t = process.hrtime.bigint();
  say(`generating ${NOTES} notes, ${DAYS} journal days, ${PROJECTS} projects`);
  const { ids, projects } = generateVault(vault, { notes: NOTES, days: DAYS, projects: PROJECTS, git: false });
  enrich(ids);
  const { bytes, folders } = vaultSize();
  say(`generated in ${ms(since(t))}: ${(bytes / 2 ** 20).toFixed(1)} MiB in ${folders} folders`);
  execFileSync("git", ["init", "-q", "--bare", "-b", "main", remote]);
  catAll(); // warm the page cache for both sides
  const catBefore = catAll();

  // The first start: no start-up cache; it runs until it has written one.
  const first = await startApp(bundle);
  const firstMemory = memoryOf(first.child.pid);
  await startupCacheWritten(bundle);
  await stopServer(first.child);
  const catAfter = catAll();
  const cat = median([catBefore, catAfter, catAll()]);

  // A later start, with the start-up cache; it stays up for the warm figures.
  app = await startApp(bundle);
  const later = app;
  const events = await subscribeEvents(app.url);
  const day = new Date();
  const stamp = `${day.getFullYear()}-${String(day.getMonth() + 1).padStart(2, "0")}-${String(day.getDate()).padStart(2, "0")}`;
  const journal = `journal/${stamp.slice(0, 4)}/${stamp}.md`;
  mkdirSync(join(vault, dirname(journal)), { recursive: true });
  // Once a line appended now is announced the watcher is on (or the start caught the line up).
  t = process.hrtime.bigint();
  for (let tries = 0; ; tries++) {
    const seen = events.next((files) => files.includes(journal));
    appendFileSync(join(vault, journal), `- 12:00 · [inbox] is anyone watching ${tries}\n`);
    if (await within(seen, 5000)) break;
    if (tries === 60) throw new Error("no change event for five minutes");
  }
  const watchingAfter = since(t);

  const searchTimes = [];
  for (const q of SEARCHES) await get(app.url, `/api/search?q=${encodeURIComponent(q)}`);
  for (let round = 0; round < 20; round++)
    for (const q of SEARCHES) searchTimes.push(await get(app.url, `/api/search?q=${encodeURIComponent(q)}`));

  const pages = pageCalls(projects[1] ?? projects[0]);
  const pageTimes = new Map();
  for (const [, path] of pages) for (let i = 0; i < 5; i++) await get(app.url, path);
  for (const [name, path] of pages) {
    const times = [];
    for (let i = 0; i < 60; i++) times.push(await get(app.url, path));
    pageTimes.set(name, times);
  }

  const appendTimes = [];
  for (let i = 0; i < 40; i++) {
    const seen = events.next((files) => files.includes(journal));
    const at = process.hrtime.bigint();
    appendFileSync(join(vault, journal), `- 12:00 · [inbox] appended by another process ${i}\n`);
    const arrived = await within(seen, 10_000);
    appendTimes.push(arrived ? Number(arrived - at) / 1e6 : Infinity);
    await new Promise((r) => setTimeout(r, 100));
  }
  events.close();
  const watches = watchesOf(app.child.pid);
  const memory = memoryOf(app.child.pid);

  await post(app.url, "/api/sync/remote", { remoteUrl: remote });
  const firstSync = await post(app.url, "/api/sync/run");
  if (!firstSync.synced) throw new Error(`first sync failed: ${JSON.stringify(firstSync)}`);
  const syncTimes = [];
  const fetchPushTimes = [];
  for (let i = 0; i < 5; i++) {
    t = process.hrtime.bigint();
    const r = await post(app.url, "/api/sync/run");
    syncTimes.push(since(t));
    if (!r.synced) throw new Error(JSON.stringify(r));
    t = process.hrtime.bigint();
    git("fetch", "--quiet", "origin");
    git("push", "--quiet", "origin", "main");
    fetchPushTimes.push(since(t));
  }
  await stopServer(app.child);
  app = null;

  say(`${NOTES} notes, ${DAYS} journal days, ${PROJECTS} projects; ${(bytes / 2 ** 20).toFixed(1)} MiB of files, ${folders} folders`);
  say(`read every vault file once with cat: ${ms(cat)} (median of 3)`);
  const startLine = (label, v) =>
    say(`${label.padEnd(44)} ${ms(v).padStart(10)}  ${ratio(v, cat)} cat (goal ≤ 1.5x) ${verdict(v <= 1.5 * cat)}`);
  for (const [label, run] of [
    ["first start (no start-up cache)", first],
    ["start with the start-up cache", later],
  ]) {
    startLine(`${label}: announcement`, run.announcedMs);
    for (const [k, v] of Object.entries(run.firstAnswer)) startLine(`${label}: first /api/${k}`, v);
  }
  const shown = first.progress.filter((p) => typeof p?.indexed === "number" && typeof p?.total === "number");
  say(
    `first start: ${shown.length} progress readings while the window waited` +
      (shown.length ? ` (last: indexed ${shown.at(-1).indexed} of ${shown.at(-1).total})` : " (none: the window shows a blank page)"),
  );
  const s95 = quantile(searchTimes, 0.95);
  say(`search (${SEARCHES.length} questions x 20)  p50 ${ms(median(searchTimes))}  p95 ${ms(s95)} (goal ≤ 20 ms) ${verdict(s95 <= 20)}`);
  say(
    `resident memory, warm: ${(memory.rss / 2 ** 20).toFixed(0)} MiB  ${ratio(memory.rss, bytes)} the files (goal ≤ 3x) ${verdict(memory.rss <= 3 * bytes)}; ` +
      `peak ${(memory.peak / 2 ** 20).toFixed(0)} MiB (${ratio(memory.peak, bytes)}); first start ${(firstMemory.rss / 2 ** 20).toFixed(0)} MiB`,
  );
  for (const [name, times] of pageTimes) {
    const p95 = quantile(times, 0.95);
    say(
      `GET ${name.padEnd(22)} p50 ${ms(median(times)).padStart(9)}  p95 ${ms(p95).padStart(9)}  ${ratio(p95, 200)} of 200 ms ${verdict(p95 <= 200)}`,
    );
  }
  const a95 = quantile(appendTimes, 0.95);
  say(
    `append by another process -> event  p50 ${ms(median(appendTimes))}  p95 ${ms(a95)}  ${ratio(a95, 100)} of 100 ms ${verdict(a95 <= 100)}`,
  );
  const lost = appendTimes.filter((x) => x === Infinity).length;
  if (lost) say(`  ${lost} of ${appendTimes.length} appended lines were not announced within 10 s`);
  say(`watches held: ${watches} for ${folders} folders and ${NOTES} notes; changes announced ${ms(watchingAfter)} after the first answers`);
  const sync = median(syncTimes);
  const ref = median(fetchPushTimes);
  say(
    `sync with nothing to do ${ms(sync)} vs git fetch + push ${ms(ref)}  ${ratio(sync, ref)} (goal ≤ 1.5x) ${verdict(sync <= 1.5 * ref)}`,
  );
} finally {
  if (app) await stopServer(app.child);
  rmSync(work, { recursive: true, force: true });
}
