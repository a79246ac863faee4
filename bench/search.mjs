// Search, timeline and today latency on generated vaults of 10,000 notes. Reference: rg finding
// the same words in the same files, run in the same script. Goals: search p95 under 20 ms and
// under a fifth of rg's. BENCH_NOTES changes the size; BENCH_SKIP_HTTP=1 leaves out the server.
import { build } from "esbuild";
import { spawn, spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { createInterface } from "node:readline";

const ROOT = resolve(import.meta.dirname, "..");
const NOTES = Number(process.env.BENCH_NOTES ?? 10_000);
const RUNS = 30;
const RG_RUNS = 5;
const GOAL_P95_MS = 20;

const work = mkdtempSync(join(tmpdir(), "sorvanta-bench-search-"));

// ---- a vault: English and Chinese notes over 20 projects, 400 days, journal lines every day.
// Words follow a Zipf distribution over a few thousand words, the domain words among the
// commoner ones, so a query term meets a realistic share of the notes.
const EN = (
  "cache write read lock queue worker index schema migration retry timeout socket parser " +
  "token batch shard replica backup restore deploy rollback config build test flaky memory leak crash " +
  "latency throughput warmup divergence gradient loss learning rate scheduler dataset loader"
).split(" ");
const ZH =
  "并发 写入 数据 丢失 缓存 索引 迁移 重试 超时 解析 部署 回滚 配置 构建 测试 内存 泄漏 崩溃 延迟 吞吐 实验 发散 学习率 调度 数据集".split(
    " ",
  );
const TYPES = ["decision", "bug", "experiment", "paper", "idea", "til", "todo", "log"];
const AGENTS = ["human", "human", "claude-code", "codex", "cursor"];
let seed = 42;
const rand = (n) => ((seed = (seed * 1103515245 + 12345) % 2 ** 31), seed % n);
const pick = (list) => list[rand(list.length)];
const SYLLABLES = "ka to ri mu se na lo pe vi du ran tel bor mik sun dar fel gon hup jas".split(" ");
const HANZI = [
  ..."的一是不了人在有我他这中大来上国个到说们为子和你地出道也时年得就那要下以生会自着去之过家学对可她里后小么心多天而能好都然没日于起还发成事只作当想看文无开手十用主行方又如前所本见经头面公同三已老从动两长知民样现分将外但身些与高意进把法此实回二理美点月明其种声全工己话儿者向情部正名定女问力机给等几很业最间新什打便位因重被走电四第门相次东政海口使教西再平真听世气信北少关并内加化由却代军产入先山五太水万市眼体别处总才场师书比住员九笑性通目华报立马命张活难神数件安表原车白应路期叫死常提感金何更反合放做系计或司利受光王果亲界及今京务制解各任至清物台象记边共风战干接它许八特觉望直服毛林题建南度统色字请交爱让认算论百吃义科怎元社术结六功指思非流每青管夫连远资队跟带花快条院变联言权往展该领传近留红治决周保达办运武半候七必城父强步完革深区即求品士转量空甚众技轻程告江语英基派满式李息写呢识极令黄德收脸钱党倒未持取设始版双历越史商千片容研像找友孩站广改议形委早房音火际则首单据导影失拿网香似斯专石若兵弟谁校读志飞观争究包组造落视济喜离虽坏兴且紧够河阳皆假星",
];
const zipfVocab = (words) => {
  const weights = words.map((_, r) => 1 / (r + 1));
  const total = weights.reduce((a, b) => a + b, 0);
  let acc = 0;
  return { words, cumulative: weights.map((w) => (acc += w / total)) };
};
const synthetic = Array.from(
  { length: 3000 },
  (_, i) => SYLLABLES[i % 20] + SYLLABLES[(i * 7 + 3) % 20] + (i >= 400 ? SYLLABLES[(i * 13) % 20] : ""),
);
const hanWords = Array.from({ length: 2000 }, (_, i) => HANZI[i % HANZI.length] + HANZI[(i * 31 + 7) % HANZI.length]);
// Domain words sit at ranks 30 to 70: common, but far from every note.
const enVocab = zipfVocab([...synthetic.slice(0, 30), ...EN, ...synthetic.slice(30)]);
const zhVocab = zipfVocab([...hanWords.slice(0, 30), ...ZH, ...hanWords.slice(30)]);
const draw = ({ words, cumulative }) => {
  const x = rand(1_000_000) / 1_000_000;
  let lo = 0,
    hi = cumulative.length - 1;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (cumulative[mid] < x) lo = mid + 1;
    else hi = mid;
  }
  return words[lo];
};
const words = (n, chinese) => Array.from({ length: n }, () => draw(chinese ? zhVocab : enVocab)).join(chinese ? "" : " ");
const pad = (n, w = 2) => String(n).padStart(w, "0");
const dayOf = (d) => `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;

function generateZipfVault(vault) {
  const now = new Date();
  for (let i = 0; i < NOTES; i++) {
    const project = `p${pad(i % 20)}`;
    const created = new Date(now.getFullYear(), now.getMonth(), now.getDate() - rand(400), 9 + rand(9), rand(60));
    const day = dayOf(created);
    const id = `${day.replace(/-/g, "")}-${i.toString(16).padStart(6, "0")}`;
    const chinese = rand(3) === 0;
    const title = words(4, chinese);
    const conclusion = words(10, chinese);
    const by = pick(AGENTS);
    const fm = [
      `id: ${id}`,
      `type: ${pick(TYPES)}`,
      `project: ${project}`,
      `title: "${title}"`,
      `conclusion: "${conclusion}"`,
      "status: active",
      `created: ${day}T${pad(created.getHours())}:${pad(created.getMinutes())}:00+00:00`,
      `updated: ${day}T${pad(created.getHours())}:${pad(created.getMinutes())}:00+00:00`,
      `by: ${by}`,
      ...(rand(4) === 0
        ? [
            `commit: ${rand(2 ** 30)
              .toString(16)
              .padStart(8, "0")}`,
          ]
        : []),
    ];
    const points = Array.from({ length: 3 }, () => `- ${words(8, chinese)}`);
    const dir = join(vault, "projects", project, "notes");
    mkdirSync(dir, { recursive: true });
    writeFileSync(join(dir, `${id}.md`), `---\n${fm.join("\n")}\n---\n# ${title}\n\n${conclusion}\n\n${points.join("\n")}\n`);
  }
  for (let back = 0; back < 400; back++) {
    const day = dayOf(new Date(now.getFullYear(), now.getMonth(), now.getDate() - back));
    const lines = Array.from({ length: 8 }, (_, k) => `- ${pad(9 + k)}:00 · [p${pad(rand(20))}] ${words(6, rand(3) === 0)}`);
    mkdirSync(join(vault, "journal", day.slice(0, 4)), { recursive: true });
    writeFileSync(join(vault, "journal", day.slice(0, 4), `${day}.md`), lines.join("\n") + "\n");
  }
}

// Queries and the plain words rg looks for in the same files.
const QUERIES = [
  ["concurrent write data loss", ["concurrent", "write", "data", "loss"]],
  ["memory leak", ["memory", "leak"]],
  ["warmup divergence", ["warmup", "divergence"]],
  ["上个月修过的并发丢数据问题", ["并发", "数据", "丢失"]],
  ["warmup 发散实验", ["warmup", "发散"]],
  ["缓存 索引", ["缓存", "索引"]],
  ["flaky test last week", ["flaky", "test"]],
  ["rollback decision", ["rollback"]],
  ["schedlr", ["schedlr"]],
  ["throughput", ["throughput"]],
  ["cache latency", ["cache", "latency"]],
  ["retry queue bug", ["retry", "queue"]],
];

const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};
const ms = (v) => v.toFixed(2);
const timeIt = (fn) => {
  const t = process.hrtime.bigint();
  fn();
  return Number(process.hrtime.bigint() - t) / 1e6;
};

async function bundle(entry, outfile, format) {
  await build({
    stdin: { contents: entry, resolveDir: join(ROOT, "server"), loader: "ts" },
    outfile,
    bundle: true,
    platform: "node",
    format,
    target: "node20",
    logLevel: "error",
  });
  return outfile;
}

function collectNotes(vault, parseNote) {
  const notes = [];
  const folders = [
    ...readdirSync(join(vault, "projects")).map((p) => [p, join(vault, "projects", p, "notes")]),
    ["library", join(vault, "library", "notes")],
  ];
  for (const [project, dir] of folders) {
    let files;
    try {
      files = readdirSync(dir);
    } catch {
      continue;
    }
    for (const f of files) {
      const note = parseNote(readFileSync(join(dir, f), "utf8"));
      if (note) notes.push({ ...note, project });
    }
  }
  return notes;
}

function collectJournal(vault, parseJournal) {
  const lines = [];
  for (const year of readdirSync(join(vault, "journal"))) {
    for (const f of readdirSync(join(vault, "journal", year))) {
      lines.push(...parseJournal(readFileSync(join(vault, "journal", year, f), "utf8"), f.slice(0, 10)));
    }
  }
  return lines;
}

function benchIndex(vault, mod) {
  const notes = collectNotes(vault, mod.parseNote);
  globalThis.gc?.();
  const heapBefore = process.memoryUsage().heapUsed;
  const index = new mod.NoteSearchIndex();
  const buildMs = timeIt(() => notes.forEach((n) => index.upsert(n)));
  globalThis.gc?.();
  const heapMb = (process.memoryUsage().heapUsed - heapBefore) / 2 ** 20;
  const latencies = [];
  const perQuery = QUERIES.map(() => []);
  for (const [q] of QUERIES) index.search(q); // warm-up
  for (let r = 0; r < RUNS; r++) {
    QUERIES.forEach(([q], i) => {
      const t = timeIt(() => index.search(q));
      latencies.push(t);
      perQuery[i].push(t);
    });
  }
  const one = notes[123];
  const upserts = Array.from({ length: 200 }, (_, k) => timeIt(() => index.upsert({ ...one, title: `${one.title} ${k}` })));
  const journals = collectJournal(vault, mod.parseJournal);
  const timeline = Array.from({ length: RUNS }, () => timeIt(() => mod.buildTimeline({ notes: index.notes(), journals }, {})));
  return { notes: notes.length, journalLines: journals.length, buildMs, heapMb, latencies, perQuery, upserts, timeline };
}

function benchRg(vault) {
  const latencies = [];
  for (let r = 0; r < RG_RUNS; r++) {
    for (const [, terms] of QUERIES) {
      const args = ["-l", "-i", "-F", ...terms.flatMap((t) => ["-e", t]), join(vault, "projects"), join(vault, "library")];
      // rg exits 1 when nothing matches; that is an answer too.
      latencies.push(timeIt(() => spawnSync("rg", args, { stdio: ["ignore", "pipe", "ignore"], maxBuffer: 1 << 26 })));
    }
  }
  return latencies;
}

async function startServer(bundlePath, vault) {
  const child = spawn(process.execPath, [bundlePath, "app", "--port", "0", "--vault", vault], {
    env: {
      ...process.env,
      XDG_CONFIG_HOME: join(work, "config"),
      SORVANTA_WEB_DIR: join(work, "no-web"),
      SORVANTA_COMMIT_DELAY_MS: "60000",
    },
    stdio: ["ignore", "pipe", "ignore"],
  });
  const line = await new Promise((res, rej) => {
    createInterface({ input: child.stdout }).once("line", res);
    child.once("exit", (code) => rej(new Error(`server exited with ${code}`)));
  });
  return { child, url: JSON.parse(line).url };
}

async function httpLatencies(url, path) {
  const once = async () => {
    const t = process.hrtime.bigint();
    const res = await fetch(new URL(path, url), { headers: { "content-type": "application/json" } });
    await res.arrayBuffer();
    if (!res.ok) throw new Error(`${path}: HTTP ${res.status}`);
    return Number(process.hrtime.bigint() - t) / 1e6;
  };
  await once();
  const out = [];
  for (let r = 0; r < 20; r++) out.push(await once());
  return { out };
}

// The shared generator (a small vocabulary: every word is in a large share of the notes, the
// hard case) when it is there, and this script's Zipf vocabulary (closer to real writing).
async function sharedGenerator() {
  try {
    const { generateVault } = await import("./lib/gen-vault.mjs");
    return (vault) => generateVault(vault, { notes: NOTES, git: false });
  } catch {
    return null;
  }
}

function report(label, idx, rg) {
  const p50 = quantile(idx.latencies, 0.5),
    p95 = quantile(idx.latencies, 0.95);
  const rg50 = quantile(rg, 0.5),
    rg95 = quantile(rg, 0.95);
  console.log(
    `search [${label}]: ${idx.notes} notes indexed in ${ms(idx.buildMs)} ms, ~${idx.heapMb.toFixed(0)} MB heap (steady only with --expose-gc)`,
  );
  console.log(`search [${label}]: query p50 ${ms(p50)} ms, p95 ${ms(p95)} ms over ${idx.latencies.length} queries`);
  console.log(`search [${label}]: per query p50 ms: ${QUERIES.map(([q], i) => `"${q}" ${ms(quantile(idx.perQuery[i], 0.5))}`).join(", ")}`);
  console.log(`search [${label}]: rg same words p50 ${ms(rg50)} ms, p95 ${ms(rg95)} ms over ${rg.length} runs`);
  console.log(
    `search [${label}]: ratio search/rg p95 ${(p95 / rg95).toFixed(3)} (goal < 0.2); p95 goal < ${GOAL_P95_MS} ms: ${p95 < GOAL_P95_MS && p95 / rg95 < 0.2 ? "met" : "NOT met"}`,
  );
  console.log(`search [${label}]: one-note update p50 ${ms(quantile(idx.upserts, 0.5))} ms, p95 ${ms(quantile(idx.upserts, 0.95))} ms`);
  console.log(
    `timeline [${label}]: in-process build (${idx.journalLines} journal lines) p50 ${ms(quantile(idx.timeline, 0.5))} ms, p95 ${ms(quantile(idx.timeline, 0.95))} ms`,
  );
  return rg95;
}

try {
  const modPath = await bundle(
    `export { NoteSearchIndex } from "./src/search/NoteSearchIndex";
     export { parseNote } from "./src/notes/noteDocument";
     export { buildTimeline } from "./src/timeline/buildTimeline";
     export { parseJournal } from "./src/journal/journalLine";`,
    join(work, "search.cjs"),
    "cjs",
  );
  const mod = createRequire(import.meta.url)(modPath);
  const shared = await sharedGenerator();
  const vaults = [["zipf", generateZipfVault], ...(shared ? [["gen-vault", shared]] : [])];
  let httpVault = null;
  let httpRg95 = 0;
  for (const [label, generate] of vaults) {
    const vault = join(work, label);
    const genMs = timeIt(() => generate(vault));
    console.log(`search [${label}]: vault generated in ${ms(genMs)} ms`);
    const rg95 = report(label, benchIndex(vault, mod), benchRg(vault));
    httpVault = vault;
    httpRg95 = rg95;
  }
  if (!process.env.BENCH_SKIP_HTTP) await benchHttp(httpVault, httpRg95);
} finally {
  rmSync(work, { recursive: true, force: true });
}

async function benchHttp(vault, rg95) {
  const serverBundle = await bundle(`import "./src/main.ts";`, join(work, "sorvanta.cjs"), "cjs");
  const server = await startServer(serverBundle, vault);
  console.log(`http: server on the ${vault.split("/").pop()} vault`);
  try {
    // Let start-up work (the first commit, the watcher's scan, the search index) settle first.
    const started = process.hrtime.bigint();
    await fetch(new URL("/api/search?q=x", server.url));
    const readyMs = Number(process.hrtime.bigint() - started) / 1e6;
    console.log(`http: search index ready ${ms(readyMs)} ms after the announcement`);
    await new Promise((r) => setTimeout(r, 10_000));
    for (const [name, path] of [
      ["GET /api/search", `/api/search?q=${encodeURIComponent("concurrent write data loss")}`],
      ["GET /api/search (zh)", `/api/search?q=${encodeURIComponent("上个月修过的并发丢数据问题")}`],
      ["GET /api/timeline", "/api/timeline?"],
      ["GET /api/timeline?type=bug", "/api/timeline?type=bug"],
      ["GET /api/today", "/api/today"],
    ]) {
      const { out: l } = await httpLatencies(server.url, path);
      console.log(
        `http: ${name.padEnd(26)} p50 ${ms(quantile(l, 0.5))} ms, p95 ${ms(quantile(l, 0.95))} ms, p95/rg p95 ${(quantile(l, 0.95) / rg95).toFixed(3)}`,
      );
    }
  } finally {
    server.child.kill("SIGKILL");
  }
}
