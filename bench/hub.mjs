// Team hub: GET /team/feed latency with 100 members, 10,000 journal lines and 1,000 shared notes,
// and posts per second with 20 concurrent writers. Reference: a bare answer of the same HTTP
// library (hub_bare_answer), measured in the same run. Goal: feed p95 under 20 ms.
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { api, git, gitUrl, initHub, removeTempDirs, startHub, tempDir } from "../hub/tests/hub_harness.mjs";

const ROOT = resolve(import.meta.dirname, "..");
const HUB = join(ROOT, "build/bin/sorvanta-hub");
const BARE = join(ROOT, "build/hub/hub_bare_answer");
const MEMBERS = 100,
  JOURNAL_LINES = 10_000,
  NOTES = 1_000,
  WRITERS = 20,
  POSTS_PER_WRITER = 50,
  FEED_RUNS = 300;
const GOAL_P95_MS = 20;

for (const [file, what] of [
  [HUB, "sorvanta-hub"],
  [BARE, "hub_bare_answer"],
]) {
  if (!existsSync(file)) {
    console.log(`hub benchmark skipped: ${what} is not built (${file}); run make build`);
    process.exit(0);
  }
}
try {
  execFileSync("sqlite3", ["-version"], { stdio: "ignore" });
} catch {
  console.log("hub benchmark skipped: the sqlite3 command is missing (scripts/bootstrap installs it)");
  process.exit(0);
}
process.env.SORVANTA_HUB = HUB;

// CPU seconds a process has used (user + system): a figure that a busy machine does not inflate.
const cpuSeconds = (pid) => {
  const fields = readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ");
  return (Number(fields[11]) + Number(fields[12])) / 100;
};
const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
const ms = (n) => `${n.toFixed(2)} ms`;

async function timeRequests(n, call) {
  const times = [];
  for (let i = 0; i < n; i++) {
    const t0 = performance.now();
    await call();
    times.push(performance.now() - t0);
  }
  return times.sort((a, b) => a - b);
}

async function throughput(writers, perWriter, call) {
  const t0 = performance.now();
  await Promise.all(
    Array.from({ length: writers }, async (_, w) => {
      for (let i = 0; i < perWriter; i++) await call(w, i);
    }),
  );
  return (writers * perWriter) / ((performance.now() - t0) / 1000);
}

async function startBare() {
  const { spawn } = await import("node:child_process");
  const { createInterface } = await import("node:readline");
  const child = spawn(BARE, [], { stdio: ["ignore", "pipe", "inherit"] });
  const url = await new Promise((r) =>
    createInterface({ input: child.stdout }).once("line", (l) => r(JSON.parse(l).url.replace(/\/$/, ""))),
  );
  return { url, pid: child.pid, stop: () => child.kill("SIGKILL") };
}

const { data, ownerToken } = await initHub({ org: "Bench", seats: MEMBERS + 20 });
let hub = await startHub(data);

// ---- 100 members; the first 20 write.
const tokens = [ownerToken];
for (let i = 1; i < MEMBERS; i++) {
  const r = await api(hub.url, "POST", "/team/members", ownerToken, {
    name: `Member ${i}`,
    email: `m${i}@example.com`,
    role: i % 10 === 0 ? "admin" : "member",
  });
  if (r.status !== 201) throw new Error(`invite failed: ${r.text}`);
  tokens.push(r.json.token);
}

// ---- posts per second, 20 concurrent writers, against the bare answer under the same load.
const postsPerSecond = await throughput(WRITERS, POSTS_PER_WRITER, async (w, i) => {
  const r = await api(hub.url, "POST", "/team/journal", tokens[w], { text: `bench post ${w}-${i}`, project: "shared" });
  if (r.status !== 201) throw new Error(`post failed: ${r.text}`);
});
const bare = await startBare();
const barePerSecond = await throughput(WRITERS, POSTS_PER_WRITER, async () => {
  await fetch(`${bare.url}/bare`, { method: "POST", body: "{}" }).then((r) => r.text());
});

// ---- history: spread most posts over the past year and add older lines up to 10,000 in all.
await hub.stop();
const db = join(data, "hub.db");
const posted = WRITERS * POSTS_PER_WRITER;
execFileSync("sqlite3", [
  db,
  `
  UPDATE journal SET day = date('now', 'localtime', '-' || (1 + id % 365) || ' days') WHERE id % 10 <> 0;
  WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${JOURNAL_LINES - posted})
  INSERT INTO journal (member_id, day, time, project, text, unix_time, tz_offset, in_repo)
  SELECT 1 + i % ${MEMBERS}, date('now', 'localtime', '-' || (i % 365) || ' days'), '10:00', 'shared',
         'history line ' || i, 0, '+0000', 1 FROM n;`,
]);
const counts = execFileSync("sqlite3", [db, "SELECT count(*), sum(day = date('now','localtime')) FROM journal"], { encoding: "utf8" })
  .trim()
  .split("|");

// ---- 1,000 shared notes, pushed by a member as one would.
const clone = join(tempDir("sorvanta-bench-clone-"), "clone");
hub = await startHub(data);
const cloned = await git(["clone", "-q", gitUrl(hub.url, tokens[1]), clone]);
if (cloned.code !== 0) throw new Error(cloned.stderr);
mkdirSync(join(clone, "projects/shared/notes"), { recursive: true });
for (let i = 0; i < NOTES; i++) {
  const id = `20260${1 + (i % 9)}${String(10 + (i % 18)).padStart(2, "0")}-${((i * 2654435761) % 0xffffff).toString(16).padStart(6, "0")}`;
  writeFileSync(
    join(clone, "projects/shared/notes", `${id}.md`),
    `---\nid: ${id}\ntype: decision\nproject: shared\ntitle: Shared decision ${i}\nconclusion: keep the hub small and the tokens hashed (${i})\n` +
      `created: 2026-0${1 + (i % 9)}-${String(10 + (i % 18)).padStart(2, "0")}T09:00:00+00:00\nby: human\n---\n# Shared decision ${i}\n\n- point one\n- point two\n`,
  );
}
await git(["add", "-A"], { cwd: clone });
await git(["commit", "-qm", "1,000 shared notes"], { cwd: clone });
const pushed = await git(["push", "-q", "origin", "HEAD:main"], { cwd: clone });
if (pushed.code !== 0) throw new Error(pushed.stderr);

// ---- feed latency: the first feed after the push reads the notes; then steady state.
const feed = () => api(hub.url, "GET", "/team/feed", tokens[5]);
const t0 = performance.now();
const first = await feed();
const firstMs = performance.now() - t0;
if (first.status !== 200 || first.json.notes.length === 0) throw new Error(`feed failed: ${first.text.slice(0, 200)}`);
await timeRequests(20, feed);
let cpu0 = cpuSeconds(hub.child.pid);
const feedTimes = await timeRequests(FEED_RUNS, feed);
const feedCpuMs = ((cpuSeconds(hub.child.pid) - cpu0) * 1000) / FEED_RUNS;
await timeRequests(20, () => fetch(`${bare.url}/bare`).then((r) => r.text()));
cpu0 = cpuSeconds(bare.pid);
const bareTimes = await timeRequests(FEED_RUNS, () => fetch(`${bare.url}/bare`).then((r) => r.text()));
const bareCpuMs = ((cpuSeconds(bare.pid) - cpu0) * 1000) / FEED_RUNS;
const feedBytes = first.text.length;

await hub.stop();
bare.stop();
removeTempDirs();

const p95 = percentile(feedTimes, 95),
  bareP95 = percentile(bareTimes, 95);
console.log(
  `hub: ${MEMBERS} members, ${counts[0]} journal lines (${counts[1]} today), ${NOTES} shared notes (feed lists ${first.json.notes.length}), feed ${Math.round(feedBytes / 1024)} KiB`,
);
console.log(`  GET /team/feed    p50 ${ms(percentile(feedTimes, 50))}  p95 ${ms(p95)}  (first after the push ${ms(firstMs)})`);
console.log(`  bare GET          p50 ${ms(percentile(bareTimes, 50))}  p95 ${ms(bareP95)}   feed/bare p95 ${(p95 / bareP95).toFixed(1)}x`);
console.log(`  server CPU per request: feed ${ms(feedCpuMs)}, bare ${ms(bareCpuMs)} (10 ms clock ticks over ${FEED_RUNS} requests)`);
console.log(
  `  POST /team/journal  ${postsPerSecond.toFixed(0)} posts/s with ${WRITERS} writers (each acknowledged post synced and committed to git)`,
);
console.log(
  `  bare POST           ${barePerSecond.toFixed(0)} answers/s with ${WRITERS} clients   hub/bare ${(postsPerSecond / barePerSecond).toFixed(3)}`,
);
const load = readFileSync("/proc/loadavg", "utf8").split(" ")[0];
console.log(
  `  goal feed p95 < ${GOAL_P95_MS} ms: ${p95 < GOAL_P95_MS ? "met" : "MISSED"} (load average ${load} on ${(await import("node:os")).availableParallelism()} cores)`,
);
