// A small vault of notes in English and Chinese, spread over projects, types, authors and days
// relative to a fixed "now" (Wednesday 19 March 2025, 15:00 local time).
import type { SearchableNote } from "../../src/search/types";

export const FIXTURE_NOW = new Date(2025, 2, 19, 15, 0, 0);

const pad = (n: number): string => String(n).padStart(2, "0");

/** ISO 8601 with the local offset, `daysAgo` days before the fixture's now, at 10:00. */
export function createdDaysAgo(daysAgo: number, now = FIXTURE_NOW): string {
  const d = new Date(now.getFullYear(), now.getMonth(), now.getDate() - daysAgo, 10, 0, 0);
  const off = -d.getTimezoneOffset();
  const sign = off >= 0 ? "+" : "-";
  const abs = Math.abs(off);
  return (
    `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}T10:00:00` +
    `${sign}${pad(Math.floor(abs / 60))}:${pad(abs % 60)}`
  );
}

type Row = [
  id: string,
  project: string,
  type: string,
  by: string,
  daysAgo: number,
  title: string,
  conclusion: string,
  points: string[],
  extra?: Partial<SearchableNote>,
];

const ROWS: Row[] = [
  ["n01", "ingest", "bug", "claude-code", 25, "Concurrent writes lost rows in the ingest queue",
    "Two workers appended to the same segment without a lock; appends now take a file lock.",
    ["Reproduced with 8 parallel writers", "About 0.3% of rows went missing", "flock around every append"],
    { tags: ["concurrency", "data-loss"], commit: "a1b2c3d4e5" }],
  ["n02", "ingest", "bug", "human", 40, "并发写入导致数据丢失",
    "两个进程同时追加同一个文件时会丢行，改为写临时文件再原子重命名后修复。",
    ["复现：16 个并发写入者", "根因：缺少文件锁"], { tags: ["并发"] }],
  ["n03", "ingest", "decision", "human", 30, "Use SQLite WAL mode for the ingest index",
    "WAL lets readers continue during writes; chosen over running a database server.", ["Readers never block"]],
  ["n04", "trainer", "experiment", "codex", 3, "Warmup divergence at lr 3e-4",
    "Loss diverges after 2k steps without warmup; 500 warmup steps keep it stable.",
    ["Tried 0, 100, 500 warmup steps", "Divergence shows as a loss spike"], { tags: ["warmup", "lr"] }],
  ["n05", "trainer", "experiment", "human", 1, "warmup 发散实验：余弦调度",
    "余弦学习率调度配合 1000 步 warmup 后不再发散。", ["对比了线性与余弦两种调度"]],
  ["n06", "trainer", "idea", "human", 10, "Try gradient clipping with an adaptive threshold",
    "Clip by a percentile of recent gradient norms instead of a fixed value.", []],
  ["n07", "trainer", "bug", "claude-code", 0, "NaN loss when a batch contains empty sequences",
    "Masking divided by zero tokens; the denominator is now guarded.", ["Seen on the shuffled dataset"],
    { commit: "9f8e7d6c5b" }],
  ["n08", "webapp", "bug", "cursor", 20, "Login page crashes on Safari",
    "Optional chaining reached an old bundle target; the target is now es2020.", []],
  ["n09", "webapp", "decision", "human", 2, "Adopt React Query for server state",
    "It replaces hand-written caches and leaves fewer stale views.", []],
  ["n10", "webapp", "todo", "human", 5, "Add a dark mode toggle",
    "Users asked for it; keep the choice in localStorage.", []],
  ["n11", "infra", "til", "human", 50, "TIL: git gc prunes unreachable objects after two weeks",
    "gc.pruneExpire defaults to two weeks, so recent orphans survive.", []],
  ["n12", "infra", "decision", "human", 60, "决定使用 Caddy 作为反向代理",
    "自动签发 HTTPS 证书，配置比 nginx 简单。", []],
  ["n13", "library", "paper", "human", 70, "Attention is all you need — reading notes",
    "The Transformer replaces recurrence with self-attention.", ["Multi-head attention", "Positional encodings"]],
  ["n14", "library", "paper", "human", 15, "论文笔记：LoRA 低秩适配",
    "冻结原模型，只训练低秩矩阵，显存占用大幅下降。", []],
  ["n15", "trainer", "experiment", "codex", 45, "Mixed precision training speedup",
    "bf16 gives a 1.7x speedup with no change in loss.", []],
  ["n16", "ingest", "idea", "human", 8, "想法：用布隆过滤器去重",
    "在写入前用布隆过滤器判断重复记录，节省磁盘。", []],
  ["n17", "webapp", "bug", "human", 35, "Memory leak in websocket reconnect",
    "Listeners were added on every reconnect; old ones are removed first now.", []],
  ["n18", "infra", "bug", "codex", 28, "Backup job silently skipped encrypted volumes",
    "The job reported success while skipping volumes; it now fails loudly.", []],
  ["n19", "trainer", "todo", "human", 4, "待办：整理学习率搜索结果",
    "把上周的学习率网格结果整理成表格。", []],
  ["n20", "ingest", "experiment", "human", 12, "Batch size against throughput for the ingest writer",
    "Throughput flattens beyond 512 records per batch.", []],
  ["n21", "webapp", "idea", "cursor", 6, "Offline mode with a service worker",
    "Cache the shell and queue writes while offline.", []],
  ["n22", "infra", "decision", "human", 33, "Move CI to self-hosted runners",
    "Hosted minutes ran out; two self-hosted runners cost less.", []],
  ["n23", "library", "til", "human", 9, "TIL: Python dicts keep insertion order",
    "Guaranteed by the language since 3.7.", []],
  ["n24", "trainer", "bug", "human", 22, "数据加载器死锁",
    "多进程数据加载器在 fork 后仍持有锁导致死锁，改用 spawn 启动子进程。", [], { tags: ["死锁"] }],
  ["n25", "ingest", "log", "claude-code", 0, "Ran the nightly ingest backfill",
    "Backfilled three days of records without errors.", []],
  ["n26", "webapp", "experiment", "human", 18, "A/B test of the signup button colour",
    "Green raised signups by 2%, within noise.", []],
  ["n27", "infra", "idea", "human", 3, "Reach the build box through a mesh VPN",
    "No open ports; the box joins the tailnet.", []],
  ["n28", "ingest", "decision", "claude-code", 26, "Store the ingest index in a JSON file",
    "Simple at first; replaced by SQLite later.", [], { status: "superseded" }],
  ["n29", "trainer", "decision", "human", 16, "决定：训练默认开启 bf16 混合精度",
    "速度提升 1.7 倍且精度无损。", []],
  ["n30", "webapp", "til", "cursor", 11, "TIL: CSS container queries",
    "Components can respond to the size of their container.", []],
  ["n31", "library", "idea", "human", 24, "Spaced repetition for reading notes",
    "Turn every paper note into a few recall cards.", []],
  ["n32", "infra", "bug", "human", 100, "DNS resolution fails inside containers",
    "The host resolv.conf pointed to a loopback address.", []],
];

export function fixtureNotes(now = FIXTURE_NOW): SearchableNote[] {
  return ROWS.map(([id, project, type, by, daysAgo, title, conclusion, points, extra]) => ({
    id,
    project,
    type,
    by,
    title,
    conclusion,
    created: createdDaysAgo(daysAgo, now),
    status: "active",
    body: [`# ${title}`, "", conclusion, "", ...points.map((p) => `- ${p}`), ""].join("\n"),
    ...extra,
  }));
}
