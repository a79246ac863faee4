// Time to first map render of a 1,000-node document in Chromium: our canvas (custom node
// content, formula library loaded, change reporting) against the bare mind-map library drawing
// the same tree as plain nodes, measured side by side in the same page.
import { execFileSync } from "node:child_process";
import { createReadStream, existsSync, mkdtempSync, rmSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { extname, join, normalize, resolve } from "node:path";
import { chromium } from "playwright-core";

const NODES = Number(process.env.MAP_BENCH_NODES ?? 1000);
const RUNS = Number(process.env.MAP_BENCH_RUNS ?? 3);
const root = resolve(import.meta.dirname, "..");
const out = mkdtempSync(join(tmpdir(), "sorvanta-map-bench-"));

const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".woff2": "font/woff2" };

function serve(dir) {
  const server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, "http://x").pathname)).replace(/^(\.\.[/\\])+/, "");
    const file = join(dir, path === "/" ? "index.html" : path);
    if (!file.startsWith(dir) || !existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { "Content-Type": types[extname(file)] ?? "application/octet-stream" });
    createReadStream(file).pipe(res);
  });
  return new Promise((ok) => server.listen(0, "127.0.0.1", () => ok(server)));
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

let browser;
let server;
try {
  execFileSync(process.execPath, [join(root, "web/editor/harness/buildHarness.mjs"), out], {
    env: { ...process.env, NODE_ENV: "production" },
    stdio: "pipe",
  });
  server = await serve(out);
  const url = `http://127.0.0.1:${server.address().port}/?bench=1`;
  browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking"],
  });
  const page = await browser.newPage({ viewport: { width: 1280, height: 860 } });
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(url);
  await page.waitForFunction(() => window.__mapRender !== undefined);
  const run = (kind, nodes = NODES) => page.evaluate(([k, n]) => window.__mapRender.run(k, n), [kind, nodes]);

  // A small warm-up loads the on-demand libraries, so the runs compare drawing, not downloading.
  await run("bare", 50);
  await run("canvas", 50);
  const canvas = [];
  const bare = [];
  for (let i = 0; i < RUNS; i += 1) {
    bare.push(await run("bare"));
    canvas.push(await run("canvas"));
  }
  if (errors.length) console.error(`page errors: ${errors.join("; ")}`);
  const ours = median(canvas);
  const reference = median(bare);
  console.log(`map render, ${NODES} nodes, median of ${RUNS} runs after warm-up`);
  console.log(`  our canvas (custom content, every 5th node rich): ${ours.toFixed(0)} ms  [${canvas.map((v) => v.toFixed(0)).join(", ")}]`);
  console.log(`  bare library, same tree as plain nodes:          ${reference.toFixed(0)} ms  [${bare.map((v) => v.toFixed(0)).join(", ")}]`);
  console.log(`  ratio canvas / bare library: ${(ours / reference).toFixed(2)}`);
} finally {
  await browser?.close();
  server?.close();
  rmSync(out, { recursive: true, force: true });
}
