// Generates a vault in Sorvanta's real format: N notes over P projects (plus the library) and
// M days of journal. Reusable: `import { generateVault } from "./lib/gen-vault.mjs"`, or from a shell:
//   node bench/lib/gen-vault.mjs DIR [--notes 10000] [--days 365] [--projects 20] [--no-git]
import { execFileSync } from "node:child_process";
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";

const TYPES = ["decision", "bug", "experiment", "paper", "idea", "til", "todo", "log"];
const SYMBOLS = { decision: "⚖️", bug: "🐞", experiment: "🧪", paper: "📄", idea: "💡", til: "📚", todo: "☐", log: "·" };
const WORDS =
  "cache index parser token stream retry budget schema latency window queue vault commit branch merge sync render layout canvas outline search journal agent model review draft export import locale theme buffer socket".split(
    " ",
  );
const ZH = ["缓存", "索引", "解析", "重试", "同步", "渲染", "布局", "搜索", "日志", "审阅"];

/** Small deterministic generator so every run builds the same vault. */
function rng(seed) {
  let s = seed >>> 0 || 1;
  return () => (s = (s * 1664525 + 1013904223) >>> 0) / 2 ** 32;
}

const pad = (n, w = 2) => String(n).padStart(w, "0");
const day = (d) => `${d.getUTCFullYear()}-${pad(d.getUTCMonth() + 1)}-${pad(d.getUTCDate())}`;

/**
 * The notes of a generated vault: where each id's file is (`pathOf`), and `withLine`, which adds a
 * front-matter line (say "supersedes: ID") to the note with that id.
 */
export function generatedNotes(vault) {
  const pathOf = new Map();
  const folders = ["library/notes", ...readdirSync(join(vault, "projects")).map((p) => `projects/${p}/notes`)];
  for (const f of folders) for (const name of readdirSync(join(vault, f))) pathOf.set(name.replace(/\.md$/, ""), `${f}/${name}`);
  const withLine = (id, line) => {
    const file = join(vault, pathOf.get(id));
    writeFileSync(file, readFileSync(file, "utf8").replace("\nstatus: ", `\n${line}\nstatus: `));
  };
  return { pathOf, withLine };
}

export function generateVault(dir, { notes = 10_000, days = 365, projects = 20, seed = 1, git = true } = {}) {
  const rand = rng(seed);
  const pick = (arr) => arr[Math.floor(rand() * arr.length)];
  const words = (n) => Array.from({ length: n }, () => (rand() < 0.1 ? pick(ZH) : pick(WORDS))).join(" ");
  const names = ["inbox", ...Array.from({ length: projects - 1 }, (_, i) => `project-${pad(i + 1)}`)];
  const today = Date.now();
  for (const name of names) {
    mkdirSync(join(dir, "projects", name, "notes"), { recursive: true });
    writeFileSync(join(dir, "projects", name, "_index.md"), `# ${name}\n\nStatus: ${words(8)}.\n\n## Notes\n`);
  }
  mkdirSync(join(dir, "library/notes"), { recursive: true });
  mkdirSync(join(dir, ".sorvanta/proposals"), { recursive: true });
  mkdirSync(join(dir, "archive"), { recursive: true });
  mkdirSync(join(dir, "work"), { recursive: true });
  writeFileSync(join(dir, ".gitignore"), ".~sv-*\n*.sv-lock\n*.sv-lock.*.stale\n.DS_Store\n");
  const ids = [];
  for (let i = 0; i < notes; i++) {
    const when = new Date(today - Math.floor(rand() * days) * 86_400_000 - Math.floor(rand() * 86_400_000));
    const stamp = `${day(when)}T${pad(when.getUTCHours())}:${pad(when.getUTCMinutes())}:${pad(when.getUTCSeconds())}+00:00`;
    // Distinct six-hex suffixes for every i below 2^24, so ids never clash.
    const uniqueId = `${day(when).replaceAll("-", "")}-${((i * 2654435761) % 0xffffff).toString(16).padStart(6, "0")}`;
    const type = pick(TYPES);
    const project = rand() < 0.05 ? "library" : pick(names);
    const by = rand() < 0.4 ? pick(["claude", "codex", "cursor"]) : "human";
    const title = words(4);
    const fm = [
      "---",
      `id: ${uniqueId}`,
      `type: ${type}`,
      `project: ${project}`,
      `title: ${title}`,
      `conclusion: ${words(12)}`,
      `status: ${rand() < 0.1 ? "superseded" : type === "todo" && rand() < 0.5 ? "done" : "active"}`,
      `created: ${stamp}`,
      `updated: ${stamp}`,
      `by: ${by}`,
      ...(by !== "human" ? [`reviewed: ${rand() < 0.7}`] : []),
      ...(rand() < 0.3 ? [`tags:`, `  - ${pick(WORDS)}`, `  - ${pick(WORDS)}`] : []),
      "---",
    ].join("\n");
    const body = `# ${title}\n\n${words(12)}\n\n${Array.from({ length: 1 + Math.floor(rand() * 4) }, () => `- ${words(10)}`).join("\n")}\n`;
    const folder = project === "library" ? "library/notes" : `projects/${project}/notes`;
    writeFileSync(join(dir, folder, `${uniqueId}.md`), `${fm}\n${body}`);
    ids.push(uniqueId);
  }
  for (let d = 0; d < days; d++) {
    const date = day(new Date(today - d * 86_400_000));
    mkdirSync(join(dir, "journal", date.slice(0, 4)), { recursive: true });
    const lines = Array.from({ length: 3 + Math.floor(rand() * 8) }, (_, k) => {
      const type = pick(TYPES);
      const link = rand() < 0.3 ? ` [[${pick(ids)}]]` : "";
      const agent = rand() < 0.4 ? ` — @${pick(["claude", "codex"])}` : "";
      return `- ${pad(8 + k)}:${pad(Math.floor(rand() * 60))} ${SYMBOLS[type]} [${pick(names)}] ${words(8)}${link}${agent}`;
    });
    writeFileSync(join(dir, "journal", date.slice(0, 4), `${date}.md`), `# ${date}\n\n${lines.join("\n")}\n`);
  }
  if (git) {
    const env = {
      ...process.env,
      GIT_AUTHOR_NAME: "bench",
      GIT_AUTHOR_EMAIL: "bench@localhost",
      GIT_COMMITTER_NAME: "bench",
      GIT_COMMITTER_EMAIL: "bench@localhost",
    };
    execFileSync("git", ["init", "-q", "-b", "main"], { cwd: dir, env });
    execFileSync("git", ["add", "-A"], { cwd: dir, env });
    execFileSync("git", ["commit", "-q", "-m", "Generated vault"], { cwd: dir, env });
  }
  return { dir, ids, projects: names };
}

if (process.argv[1] && import.meta.url === new URL(`file://${process.argv[1]}`).href) {
  const [dir, ...rest] = process.argv.slice(2);
  if (!dir) {
    console.error("usage: node bench/lib/gen-vault.mjs DIR [--notes N] [--days M] [--projects P] [--no-git]");
    process.exit(2);
  }
  const opt = (name, dflt) => {
    const i = rest.indexOf(`--${name}`);
    return i >= 0 ? Number(rest[i + 1]) : dflt;
  };
  const r = generateVault(dir, {
    notes: opt("notes", 10_000),
    days: opt("days", 365),
    projects: opt("projects", 20),
    git: !rest.includes("--no-git"),
  });
  console.log(`generated ${r.ids.length} notes in ${dir}`);
}
