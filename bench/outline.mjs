// Outline conversion (markdown → mind map → markdown) against parsing the same markdown alone
// with mdast-util-from-markdown, over every README and CHANGELOG the installed packages ship.
// Goal: conversion under 2x the parse. The way back reads the node spans kept in the outline
// record, so it needs no second parse even when the server has not just cut the same text. Then a text save (PUT /api/doc) on the real server against
// an atomic write (temp file, fsync, rename) of the same bytes from this process.
import {
  closeSync,
  fsyncSync,
  mkdirSync,
  mkdtempSync,
  openSync,
  readdirSync,
  readFileSync,
  renameSync,
  rmSync,
  writeFileSync,
  writeSync,
} from "node:fs";
import { createHash } from "node:crypto";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, "..");
const ROUNDS = Number(process.env.BENCH_ROUNDS ?? 3);
const SAVES = Number(process.env.BENCH_SAVES ?? 40);
const work = mkdtempSync(join(tmpdir(), "sorvanta-bench-outline-"));

const { build } = await import("esbuild");
const { buildBundle, startServer } = await import(join(here, "lib/server.mjs"));

// The conversion module as the server ships it, plus the parser on its own.
const outlineJs = join(work, "outline.mjs");
await build({
  stdin: {
    contents: `export * from "./src/outline/index.ts"; export { clearSegmentCache } from "./src/outline/segmentOutline.ts"; export { fromMarkdown } from "mdast-util-from-markdown";`,
    resolveDir: join(root, "server"),
    loader: "ts",
  },
  outfile: outlineJs,
  bundle: true,
  platform: "node",
  format: "esm",
  target: "node20",
  logLevel: "warning",
});
const { markdownToOutline, outlineToMarkdown, clearSegmentCache, fromMarkdown } = await import(pathToFileURL(outlineJs).href);

function findCorpus(dir, out = []) {
  for (const e of readdirSync(dir, { withFileTypes: true })) {
    if (e.isSymbolicLink()) continue;
    const p = join(dir, e.name);
    if (e.isDirectory()) findCorpus(p, out);
    else if (e.isFile() && /^(readme|changelog).*\.md$/i.test(e.name)) out.push(readFileSync(p, "utf8"));
  }
  return out;
}
const corpus = findCorpus(join(root, "node_modules"));
const chars = corpus.reduce((n, t) => n + t.length, 0);

const time = (fn) => {
  const t = process.hrtime.bigint();
  fn();
  return Number(process.hrtime.bigint() - t) / 1e6;
};
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const parseOnly = () => corpus.forEach((t) => fromMarkdown(t));
let mismatches = 0;
const convertCold = () =>
  corpus.forEach((t) => {
    clearSegmentCache();
    const { mindTree, outlineMeta } = markdownToOutline(t);
    clearSegmentCache();
    if (outlineToMarkdown(mindTree, outlineMeta) !== t) mismatches++;
  });
const convertWarm = () =>
  corpus.forEach((t) => {
    const { mindTree, outlineMeta } = markdownToOutline(t);
    if (outlineToMarkdown(mindTree, outlineMeta) !== t) mismatches++;
  });

parseOnly(); // warm the JIT for all three
convertWarm();
const parse = [],
  cold = [],
  warm = [];
for (let r = 0; r < ROUNDS; r++) {
  parse.push(time(parseOnly));
  cold.push(time(convertCold));
  warm.push(time(convertWarm));
}
const mbps = (msec) => `${(chars / 1e6 / (msec / 1000)).toFixed(2)} M chars/s`;
console.log(
  `outline corpus: ${corpus.length} files, ${(chars / 1e6).toFixed(2)} M chars, ${ROUNDS} rounds (medians); round-trip mismatches: ${mismatches}`,
);
console.log(`  parse alone (reference)            ${median(parse).toFixed(0)} ms  ${mbps(median(parse))}`);
console.log(
  `  md → tree → md, nothing cached     ${median(cold).toFixed(0)} ms  ${mbps(median(cold))}  ratio ${(median(cold) / median(parse)).toFixed(2)}x  (goal < 2x)`,
);
console.log(
  `  md → tree → md, cut still cached   ${median(warm).toFixed(0)} ms  ${mbps(median(warm))}  ratio ${(median(warm) / median(parse)).toFixed(2)}x  (goal < 2x)`,
);

// Text save on the real server.
const vault = join(work, "vault");
const { child, url } = await startServer({ bundle: await buildBundle(work), vault, work });
try {
  const rel = "projects/inbox/bench.md";
  const note = corpus.find((t) => t.length > 4000 && t.length < 8000) ?? corpus[0];
  mkdirSync(join(vault, "projects/inbox"), { recursive: true });
  writeFileSync(join(vault, rel), note);
  const put = async (content, baseHash) => {
    const res = await fetch(new URL("/api/doc", url), {
      method: "PUT",
      headers: { "content-type": "application/json" },
      body: JSON.stringify({ path: rel, content, baseHash, source: "editor" }),
    });
    const body = await res.json();
    if (!res.ok || body.conflict) throw new Error(`save failed: ${res.status} ${JSON.stringify(body).slice(0, 200)}`);
    return body.hash;
  };
  let hash = createHash("sha256").update(note).digest("hex");
  const saves = [],
    writes = [];
  for (let i = 0; i < SAVES; i++) {
    const text = `${note}\n<!-- ${i} -->\n`;
    const t = process.hrtime.bigint();
    hash = await put(text, hash);
    saves.push(Number(process.hrtime.bigint() - t) / 1e6);
    writes.push(
      time(() => {
        const tmp = join(work, `w.${i}.tmp`);
        const fd = openSync(tmp, "w");
        writeSync(fd, text);
        fsyncSync(fd);
        closeSync(fd);
        renameSync(tmp, join(work, "w.md"));
      }),
    );
  }
  console.log(`text save of a ${(note.length / 1024).toFixed(1)} KB document, ${SAVES} saves (medians):`);
  console.log(`  atomic write of the same bytes (reference)  ${median(writes).toFixed(1)} ms`);
  console.log(
    `  PUT /api/doc round trip                     ${median(saves).toFixed(1)} ms  ratio ${(median(saves) / median(writes)).toFixed(1)}x`,
  );
} finally {
  child.kill("SIGKILL");
  rmSync(work, { recursive: true, force: true });
}
