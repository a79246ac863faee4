// Recall cards and insights at 10,000 notes: GET /api/cards, /api/evolution, /api/reports/weekly
// and /api/cleanup, p50 and p95 against GET /api/bootstrap in the same server, and the first
// (cold) /api/cleanup after start against reading every note file once with `cat`.
// Goals: each p95 < 200 ms; cleanup cold < 1 s.
// Figures from a busy machine are worth little: compare the ratios, or run on a quiet one.
import { execFileSync } from "node:child_process";
import { appendFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { ms, quantile, since as elapsed } from "./lib/figures.mjs";
import { generatedNotes, generateVault } from "./lib/gen-vault.mjs";
import { buildBundle, startServer, stopServer as stop, timedGet as get } from "./lib/server.mjs";

const NOTES = Number(process.env.BENCH_NOTES ?? 10_000);
const work = mkdtempSync(join(tmpdir(), "sorvanta-bench-insights-"));
const vault = join(work, "vault");

const bundle = await buildBundle(work);

/** Supersedes chains, planted near-duplicates and two devices' review logs on top of the generated notes. */
function enrich(ids) {
  const { pathOf, withLine } = generatedNotes(vault);
  for (let i = 1; i < 1500; i++) if (i % 5 !== 0) withLine(ids[i], `supersedes: ${ids[i - 1]}`);
  for (let i = 0; i < 50; i++) {
    const source = readFileSync(join(vault, pathOf.get(ids[2000 + i])), "utf8");
    const copy = `${ids[2000 + i].slice(0, 9)}${(0xf00000 + i).toString(16)}`;
    writeFileSync(join(vault, dirname(pathOf.get(ids[2000 + i])), `${copy}.md`), source.replace(/^id: .*$/m, `id: ${copy}`));
  }
  mkdirSync(join(vault, ".sorvanta/cards"), { recursive: true });
  const day = (n) => new Date(Date.now() - n * 86_400_000).toISOString().slice(0, 10);
  for (const device of ["laptop", "phone"]) {
    const lines = [];
    for (let i = 0; i < 3000; i++) {
      const ago = 60 - Math.floor(i / 50);
      lines.push(
        JSON.stringify({
          at: `${day(ago)}T${device === "laptop" ? "08" : "20"}:00:00.000Z`,
          day: day(ago),
          noteId: ids[(i * 7) % ids.length],
          rating: ["good", "good", "easy", "hard", "again"][i % 5],
          device,
        }),
      );
    }
    appendFileSync(join(vault, `.sorvanta/cards/reviews-${device}.jsonl`), `${lines.join("\n")}\n`);
  }
  const env = {
    ...process.env,
    GIT_AUTHOR_NAME: "bench",
    GIT_AUTHOR_EMAIL: "bench@localhost",
    GIT_COMMITTER_NAME: "bench",
    GIT_COMMITTER_EMAIL: "bench@localhost",
  };
  execFileSync("git", ["init", "-q", "-b", "main"], { cwd: vault, env });
  execFileSync("git", ["add", "-A"], { cwd: vault, env });
  execFileSync("git", ["commit", "-q", "-m", "Generated vault"], { cwd: vault, env });
}

function catNotes() {
  const t = process.hrtime.bigint();
  execFileSync("bash", ["-c", "find projects library -name '*.md' -print0 | xargs -0 cat > /dev/null"], { cwd: vault });
  return elapsed(t);
}

const startApp = () => startServer({ bundle, vault, work });

async function timeGets(url, path, n) {
  const times = [];
  for (let i = 0; i < n; i++) times.push(await get(url, path));
  return times;
}

try {
  console.log(`insights: generating ${NOTES} notes with chains, duplicates and 6,000 reviews`);
  const { ids } = generateVault(vault, { notes: NOTES, days: 365, git: false });
  enrich(ids);
  catNotes(); // warm the page cache

  // Cold: the first cleanup after start, once the index is in (the bootstrap answer waits for it),
  // right away (competing with the watcher's first scan of the vault) and once that has settled.
  const colds = [];
  const settled = [];
  const cats = [];
  for (let i = 0; i < 3; i++) {
    cats.push(catNotes());
    for (const wait of [0, 3000]) {
      const app = await startApp();
      await get(app.url, "/api/bootstrap");
      await new Promise((r) => setTimeout(r, wait));
      (wait === 0 ? colds : settled).push(await get(app.url, "/api/cleanup"));
      await stop(app.child);
    }
  }

  const app = await startApp();
  await new Promise((r) => setTimeout(r, 3000)); // let the watcher finish its first scan
  const paths = ["/api/bootstrap", "/api/cards", "/api/evolution", "/api/reports/weekly", "/api/cleanup"];
  for (const p of paths) await timeGets(app.url, p, 10);
  const results = {};
  for (const p of paths) results[p] = await timeGets(app.url, p, 100);
  await stop(app.child);

  const ref = quantile(results["/api/bootstrap"], 0.5);
  console.log(`insights: GET /api/bootstrap (reference)  p50 ${ms(ref)}  p95 ${ms(quantile(results["/api/bootstrap"], 0.95))}`);
  for (const p of paths.slice(1)) {
    const p50 = quantile(results[p], 0.5);
    console.log(
      `insights: GET ${p.padEnd(20)} p50 ${ms(p50)}  p95 ${ms(quantile(results[p], 0.95))}  ratio p50 ${(p50 / ref).toFixed(1)}x bootstrap (goal p95 < 200 ms)`,
    );
  }
  const cold = quantile(colds, 0.5);
  const cat = quantile(cats, 0.5);
  console.log(`insights: read every note file once with cat: ${ms(cat)} (median of 3)`);
  console.log(
    `insights: GET /api/cleanup cold (first after start): ${ms(cold)} (median of 3)  ratio ${(cold / cat).toFixed(2)}x cat (goal < 1 s)`,
  );
  const calm = quantile(settled, 0.5);
  console.log(
    `insights: GET /api/cleanup cold, start-up scan settled: ${ms(calm)} (median of 3)  ratio ${(calm / cat).toFixed(2)}x cat (goal < 1 s)`,
  );
} finally {
  rmSync(work, { recursive: true, force: true });
}
