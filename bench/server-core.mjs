// Local server core at 10,000 notes: start to announcement, and to the first answers of
// /api/bootstrap, /api/today and /api/search (asked together right after the announcement, as the
// window's first page and a first search would), against reading every vault file once with `cat`:
// with the start-up cache of an earlier start, at the very first start of the vault, and at starts
// whose start-up cache was taken away; GET /api/today and /api/bootstrap latency; journal append
// to change event latency.
// Goals: start and each first answer < 1.5x the cat read, requests < 20 ms, events < 200 ms.
import { execFileSync } from "node:child_process";
import { appendFileSync, existsSync, mkdtempSync, readdirSync, readFileSync, renameSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { deserialize } from "node:v8";
import { median, ms, quantile, since } from "./lib/figures.mjs";
import { generateVault } from "./lib/gen-vault.mjs";
import { buildBundle, startServer, stopServer as stop, subscribeEvents } from "./lib/server.mjs";

const NOTES = Number(process.env.BENCH_NOTES ?? 10_000);
const DAYS = Number(process.env.BENCH_DAYS ?? 365);
/** Starts measured (each after its own cat), reported as the median. */
const RUNS = Number(process.env.BENCH_RUNS ?? 3);
const work = mkdtempSync(join(tmpdir(), "sorvanta-bench-"));
const vault = join(work, "vault");

const bundle = await buildBundle(work);

function catAll() {
  const t = process.hrtime.bigint();
  execFileSync("bash", ["-c", `find . -path ./.git -prune -o -type f -print0 | xargs -0 cat > /dev/null`], { cwd: vault });
  return since(t);
}

const FIRST_CALLS = ["/api/bootstrap", "/api/today", "/api/search?q=cache+latency"];

async function startApp() {
  const { child, url, startedAt, announcedMs } = await startServer({ bundle, vault, work });
  // The first answers also wait for the git state and compete with the watcher's first scan.
  const answered = async (path) => {
    const res = await fetch(new URL(path, url));
    await res.arrayBuffer();
    if (!res.ok) throw new Error(`${path}: ${res.status}`);
    return since(startedAt);
  };
  const [bootstrap, today, search] = await Promise.all(FIRST_CALLS.map(answered));
  return { child, url, elapsed: announcedMs, firstAnswer: { bootstrap, today, search } };
}

/**
 * Until the start-up cache holds the search index (a server older than that: 30 s and a cache) and
 * the code cache is written (a server without one: none to wait for).
 */
async function startupCacheWritten() {
  const dir = join(work, "cache", "sorvanta");
  const codeCached = (files) =>
    files.some((f) => f.startsWith("code-") && f.endsWith(".bin")) || !existsSync(join(dirname(bundle), "sorvanta-core.cjs"));
  for (let waited = 0; waited < 300_000; waited += 200) {
    try {
      const files = readdirSync(dir);
      for (const f of files.filter((f) => f.startsWith("index-"))) {
        const cache = deserialize(readFileSync(join(dir, f)));
        if ((cache.sections?.search || (!cache.sections && waited > 30_000)) && codeCached(files)) return;
      }
    } catch {
      // not written yet, or being replaced
    }
    await new Promise((r) => setTimeout(r, 200));
  }
  throw new Error("the server wrote no start-up cache with the search index");
}

async function timeGet(url, path, n) {
  const times = [];
  for (let i = 0; i < n; i++) {
    const t = process.hrtime.bigint();
    const res = await fetch(new URL(path, url));
    await res.arrayBuffer();
    if (!res.ok) throw new Error(`${path}: ${res.status}`);
    times.push(since(t));
  }
  return times;
}

try {
  console.log(`server-core: generating ${NOTES} notes, ${DAYS} journal days`);
  generateVault(vault, { notes: NOTES, days: DAYS });
  catAll(); // warm the page cache for both sides

  const catTimes = [];
  const startTimes = [];
  const answerTimes = { bootstrap: [], today: [], search: [] };
  const bareTimes = { bootstrap: [], today: [], search: [] };
  // The first start has no start-up cache yet; it keeps running until it has written one that
  // holds the search index too.
  const cold = await startApp();
  await startupCacheWritten();
  await stop(cold.child);
  const cacheDir = join(work, "cache");
  const keptCache = join(work, "cache-kept");
  for (let i = 0; i < RUNS; i++) {
    catTimes.push(catAll());
    const app = await startApp();
    startTimes.push(app.elapsed);
    for (const k of Object.keys(answerTimes)) answerTimes[k].push(app.firstAnswer[k]);
    await stop(app.child);
    // The first start comes once, right after the vault was written (while the system may still
    // be writing it out): these starts without the start-up cache are measured as the others are.
    catTimes.push(catAll());
    renameSync(cacheDir, keptCache);
    const bare = await startApp();
    for (const k of Object.keys(bareTimes)) bareTimes[k].push(bare.firstAnswer[k]);
    await stop(bare.child);
    rmSync(cacheDir, { recursive: true, force: true });
    renameSync(keptCache, cacheDir);
  }

  const app = await startApp();
  await new Promise((r) => setTimeout(r, 3000)); // let the watcher finish its first scan
  await timeGet(app.url, "/api/today", 20);
  await timeGet(app.url, "/api/bootstrap", 20);
  const today = await timeGet(app.url, "/api/today", 200);
  const boot = await timeGet(app.url, "/api/bootstrap", 200);

  const events = await subscribeEvents(app.url);
  const viaApi = [];
  const viaOther = [];
  const journalFile = (() => {
    const d = new Date();
    const day = `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`;
    return join(vault, "journal", day.slice(0, 4), `${day}.md`);
  })();
  for (let i = 0; i < 30; i++) {
    let got = events.next();
    let t = process.hrtime.bigint();
    await fetch(new URL("/api/journal", app.url), {
      method: "POST",
      headers: { "content-type": "application/json" },
      body: JSON.stringify({ text: `bench ${i}` }),
    });
    viaApi.push(Number((await got) - t) / 1e6);
    await new Promise((r) => setTimeout(r, 100));
    got = events.next();
    t = process.hrtime.bigint();
    appendFileSync(journalFile, `- 12:00 · [inbox] appended by another process ${i}\n`);
    viaOther.push(Number((await got) - t) / 1e6);
    await new Promise((r) => setTimeout(r, 100));
  }
  events.close();
  await stop(app.child);

  const cat = median(catTimes);
  const start = median(startTimes);
  console.log(`server-core: read every vault file once with cat: ${ms(cat)} (median of ${catTimes.length})`);
  console.log(
    `server-core: first start (no start-up cache yet) to announcement: ${ms(cold.elapsed)}  ratio ${(cold.elapsed / cat).toFixed(2)}x`,
  );
  for (const [k, v] of Object.entries(cold.firstAnswer))
    console.log(`server-core: first start (no start-up cache yet) to first /api/${k} answer: ${ms(v)}  ratio ${(v / cat).toFixed(2)}x`);
  for (const [k, v] of Object.entries(bareTimes)) {
    const answer = median(v);
    console.log(
      `server-core: start without start-up cache to first /api/${k.padEnd(9)} answer: ${ms(answer)} (median of ${RUNS})  ratio ${(answer / cat).toFixed(2)}x (goal < 1.5x)`,
    );
  }
  console.log(
    `server-core: start to announcement:             ${ms(start)} (median of ${RUNS})  ratio ${(start / cat).toFixed(2)}x (goal < 1.5x)`,
  );
  for (const [k, v] of Object.entries(answerTimes)) {
    const answer = median(v);
    console.log(
      `server-core: start to first /api/${k.padEnd(9)} answer: ${ms(answer)} (median of ${RUNS})  ratio ${(answer / cat).toFixed(2)}x (goal < 1.5x)`,
    );
  }
  console.log(`server-core: GET /api/today      p50 ${ms(median(today))}  p95 ${ms(quantile(today, 0.95))} (goal < 20 ms)`);
  console.log(`server-core: GET /api/bootstrap  p50 ${ms(median(boot))}  p95 ${ms(quantile(boot, 0.95))} (goal < 20 ms)`);
  console.log(`server-core: POST /api/journal -> event  p50 ${ms(median(viaApi))}  p95 ${ms(quantile(viaApi, 0.95))} (goal < 200 ms)`);
  console.log(
    `server-core: append by another process -> event  p50 ${ms(median(viaOther))}  p95 ${ms(quantile(viaOther, 0.95))} (goal < 200 ms)`,
  );
} finally {
  rmSync(work, { recursive: true, force: true });
}
