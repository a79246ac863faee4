// The MCP server as a coding agent meets it: the SDK's own client over stdio against `sorvanta mcp`
// on a generated vault of 10,000 notes (BENCH_NOTES changes it). Figures: `search` p50/p95, and
// `add_note` p50/p95 including its git commit (the tool answers once the commit is made); rg over
// the same note files, for the same words, in the same run, as the reference.
// Goals: search p95 ≤ 50 ms, add_note with its commit p95 ≤ 200 ms.
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";
import { execFileSync, spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { availableParallelism, loadavg, tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { quantile, since } from "./lib/figures.mjs";
import { generateVault } from "./lib/gen-vault.mjs";
import { buildBundle } from "./lib/server.mjs";

const ROOT = resolve(import.meta.dirname, "..");
const NOTES = Number(process.env.BENCH_NOTES ?? 10_000);
const SEARCHES = Number(process.env.BENCH_SEARCHES ?? 200);
const ADDS = Number(process.env.BENCH_ADDS ?? 60);
const RG_RUNS = 3;
const GOAL_SEARCH_P95 = 50;
const GOAL_ADD_P95 = 200;

// Words of the generated vault's vocabulary, alone, in pairs and with a filter word.
const QUERIES = [
  "cache",
  "parser retry",
  "schema latency",
  "vault commit",
  "render layout canvas",
  "缓存",
  "同步 渲染",
  "decision cache",
  "bug socket",
  "merge branch sync",
  "agent model review",
  "locale theme",
];
const plainWords = (q) => q.split(" ").filter((w) => !["decision", "bug"].includes(w));

const work = mkdtempSync(join(tmpdir(), "sorvanta-bench-mcp-"));
const vault = join(work, "vault");
const fmt = (x) => `${x.toFixed(1)} ms`;

async function main() {
  mkdirSync(vault, { recursive: true });
  let t = process.hrtime.bigint();
  const { projects } = generateVault(vault, { notes: NOTES });
  console.log(`vault: ${NOTES} notes generated in ${(since(t) / 1000).toFixed(1)} s`);
  const bundle = await buildBundle(work);

  const transport = new StdioClientTransport({
    command: process.execPath,
    args: [bundle, "mcp", "--project", projects[1], "--by", "bench-agent", "--vault", vault],
    env: { ...process.env, XDG_CACHE_HOME: join(work, "cache"), XDG_CONFIG_HOME: join(work, "config") },
    stderr: "ignore",
  });
  const client = new Client({ name: "bench", version: "1.0.0" });
  t = process.hrtime.bigint();
  await client.connect(transport);
  const connectMs = since(t);
  const call = async (name, args) => {
    const start = process.hrtime.bigint();
    const result = await client.callTool({ name, arguments: args });
    const took = since(start);
    if (result.isError) throw new Error(`${name} failed: ${result.content.map((c) => c.text).join("")}`);
    return { took, text: result.content.map((c) => c.text).join("") };
  };

  // The first search waits for the vault index and builds the search index; it is reported apart.
  const first = await call("search", { query: "cache" });
  console.log(`mcp: connect ${fmt(connectMs)}; first search (index load and build) ${fmt(first.took)}`);

  const searchMs = [];
  let hits = 0;
  for (let i = 0; i < SEARCHES; i++) {
    const { took, text } = await call("search", { query: QUERIES[i % QUERIES.length] });
    searchMs.push(took);
    hits += JSON.parse(text).length;
  }

  const addMs = [];
  const head = () => execFileSync("git", ["rev-parse", "HEAD"], { cwd: vault, encoding: "utf8" }).trim();
  const before = head();
  for (let i = 0; i < ADDS; i++) {
    const { took } = await call("add_note", {
      type: i % 3 === 0 ? "decision" : "til",
      title: `Bench note ${i} ${i.toString(36)}`,
      conclusion: `Measured write number ${i} through the MCP client with its commit ${(i * 7919).toString(36)}`,
      key_points: [`point ${i}`],
    });
    addMs.push(took);
  }
  const commits = Number(execFileSync("git", ["rev-list", "--count", `${before}..HEAD`], { cwd: vault, encoding: "utf8" }).trim());
  await client.close();

  // rg: the same words over the same note files, as files that hold any of them.
  const rgMs = [];
  for (let r = 0; r < RG_RUNS; r++) {
    for (const q of QUERIES) {
      const args = ["-l", "-i", "-F", ...plainWords(q).flatMap((w) => ["-e", w]), join(vault, "projects"), join(vault, "library")];
      const start = process.hrtime.bigint();
      spawnSync("rg", args, { stdio: ["ignore", "pipe", "ignore"], maxBuffer: 1 << 26 });
      rgMs.push(since(start));
    }
  }

  // Reference for the commit's share: git alone adding and committing one new file in this vault.
  const gitMs = [];
  const env = {
    ...process.env,
    GIT_AUTHOR_NAME: "b",
    GIT_AUTHOR_EMAIL: "b@localhost",
    GIT_COMMITTER_NAME: "b",
    GIT_COMMITTER_EMAIL: "b@localhost",
  };
  for (let i = 0; i < 10; i++) {
    const rel = `projects/${projects[1]}/notes/bench-git-${i}.md`;
    writeFileSync(join(vault, rel), `# git ${i}\n`);
    const start = process.hrtime.bigint();
    execFileSync("git", ["add", "--", rel], { cwd: vault, env });
    execFileSync("git", ["commit", "-q", "--no-verify", "-m", `git ${i}`], { cwd: vault, env });
    gitMs.push(since(start));
  }

  const s50 = quantile(searchMs, 0.5);
  const s95 = quantile(searchMs, 0.95);
  const a50 = quantile(addMs, 0.5);
  const a95 = quantile(addMs, 0.95);
  const r50 = quantile(rgMs, 0.5);
  const r95 = quantile(rgMs, 0.95);
  console.log(`mcp search:   p50 ${fmt(s50)}, p95 ${fmt(s95)} over ${SEARCHES} calls (${(hits / SEARCHES).toFixed(1)} hits each)`);
  console.log(`rg same words: p50 ${fmt(r50)}, p95 ${fmt(r95)} over ${rgMs.length} runs; search p95 / rg p95 ${(s95 / r95).toFixed(3)}`);
  console.log(`mcp add_note with its commit: p50 ${fmt(a50)}, p95 ${fmt(a95)} over ${ADDS} calls (${commits} commits)`);
  console.log(
    `git add + commit of one file alone: p50 ${fmt(quantile(gitMs, 0.5))}, p95 ${fmt(quantile(gitMs, 0.95))} over ${gitMs.length} runs`,
  );
  console.log(`machine load average (1 min) at the end: ${loadavg()[0].toFixed(2)} on ${availableParallelism()} cores`);
  const searchMet = s95 <= GOAL_SEARCH_P95;
  const addMet = a95 <= GOAL_ADD_P95 && commits === ADDS;
  console.log(`goal search p95 ≤ ${GOAL_SEARCH_P95} ms: ${searchMet ? "met" : "NOT met"}`);
  console.log(`goal add_note p95 ≤ ${GOAL_ADD_P95} ms, one commit per call: ${addMet ? "met" : "NOT met"}`);
  mkdirSync(join(ROOT, "bench/out"), { recursive: true });
  writeFileSync(
    join(ROOT, "bench/out/mcp.json"),
    JSON.stringify(
      {
        notes: NOTES,
        search: { p50: s50, p95: s95 },
        addNote: { p50: a50, p95: a95, commits },
        rg: { p50: r50, p95: r95 },
        gitAddCommit: { p50: quantile(gitMs, 0.5), p95: quantile(gitMs, 0.95) },
        loadAverage: loadavg()[0],
      },
      null,
      2,
    ),
  );
  if (!searchMet || !addMet) process.exitCode = 1;
}

try {
  await main();
} finally {
  rmSync(work, { recursive: true, force: true });
}
