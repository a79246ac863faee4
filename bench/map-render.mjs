// Opening big documents as maps, in both engines: Chromium (through playwright-core) and
// WebKitGTK (the real desktop shell under Xvfb, sent to the benchmark page by a stand-in launcher
// that announces its address). For each size the page times our canvas and, as the reference
// measured in the same run, the bare mind-map library drawing the same tree: start until the map
// is drawn and the page answers again, and the longest stretch the page could not answer.
// Goal: a 1,000-node map drawn and answering within 1 s; no block over 1 s at 5,000 nodes.
//   MAP_BENCH_SIZES=300,1000,5000  MAP_BENCH_RUNS=3  MAP_BENCH_ENGINES=chromium,webkit
//   MAP_BENCH_RUN_TIMEOUT_S=300 (a run that takes longer ends that engine's series)
//   MAP_BENCH_PROFILE=1 also lists, for each run of our canvas, the page's blocks over 40 ms and
//   the library's drawing steps over 5 ms (start and length in ms from the run's start)
import { execFileSync, spawn } from "node:child_process";
import { chmodSync, copyFileSync, createReadStream, existsSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { extname, join, normalize, resolve } from "node:path";
import { chromium } from "playwright-core";
import { startDisplay } from "../shell/tests/harness.mjs";

const SIZES = (process.env.MAP_BENCH_SIZES ?? "300,1000,5000").split(",").map(Number);
const RUNS = Number(process.env.MAP_BENCH_RUNS ?? 3);
const ENGINES = (process.env.MAP_BENCH_ENGINES ?? "chromium,webkit").split(",");
const RUN_TIMEOUT_MS = Number(process.env.MAP_BENCH_RUN_TIMEOUT_S ?? 300) * 1000;
const PROFILE = process.env.MAP_BENCH_PROFILE === "1";
const root = resolve(import.meta.dirname, "..");
const shellBinary = join(root, "build/bin/sorvanta-desktop");
const out = mkdtempSync(join(tmpdir(), "sorvanta-map-bench-"));

const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".woff2": "font/woff2" };

// Serves the page and collects what it posts to /result; `listener` gets each posted object.
function serve(dir) {
  let listener = () => {};
  const server = createServer((req, res) => {
    if (req.method === "POST" && req.url.endsWith("/result")) {
      let body = "";
      req.on("data", (chunk) => (body += chunk));
      req.on("end", () => {
        res.writeHead(204).end();
        listener(JSON.parse(body));
      });
      return;
    }
    const path = normalize(decodeURIComponent(new URL(req.url, "http://x").pathname)).replace(/^(\.\.[/\\])+/, "");
    const file = join(dir, path === "/" ? "index.html" : path);
    if (!file.startsWith(dir) || !existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { "Content-Type": types[extname(file)] ?? "application/octet-stream" });
    createReadStream(file).pipe(res);
  });
  return new Promise((ok) => server.listen(0, "127.0.0.1", () => ok({ server, onResult: (fn) => (listener = fn) })));
}

// Waits for the page's results until "done"; a run that takes too long ends the series.
function collect(site, expected) {
  return new Promise((resolveAll) => {
    const results = [];
    let timer;
    const arm = () => {
      clearTimeout(timer);
      timer = setTimeout(() => resolveAll({ results, timedOut: true }), RUN_TIMEOUT_MS);
    };
    arm();
    site.onResult((message) => {
      if (message.done) {
        clearTimeout(timer);
        if (message.error) console.error(`  page error: ${message.error}`);
        resolveAll({ results, timedOut: false });
        return;
      }
      results.push(message);
      arm();
      if (results.length === expected) clearTimeout(timer);
    });
  });
}

async function inChromium(url, site, expected) {
  const browser = await chromium.launch({
    executablePath: "/usr/bin/chromium",
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking"],
  });
  try {
    const page = await browser.newPage({ viewport: { width: 1280, height: 860 } });
    page.on("pageerror", (e) => console.error(`  page error: ${e.message}`));
    const done = collect(site, expected);
    await page.goto(url);
    return await done;
  } finally {
    await browser.close();
  }
}

async function inShell(url, site, expected) {
  const install = mkdtempSync(join(tmpdir(), "sorvanta-map-bench-shell-"));
  copyFileSync(shellBinary, join(install, "sorvanta-desktop"));
  chmodSync(join(install, "sorvanta-desktop"), 0o755);
  // The shell starts `sorvanta` beside itself and opens the address it announces.
  writeFileSync(join(install, "sorvanta"), `#!/bin/sh\nprintf '%s\\n' '${JSON.stringify({ url })}'\nexec sleep 86400\n`);
  chmodSync(join(install, "sorvanta"), 0o755);
  const { display, busAddress, stop: stopDisplay } = await startDisplay();
  const shell = spawn(join(install, "sorvanta-desktop"), [], {
    cwd: install,
    detached: true,
    stdio: "ignore",
    // Containers here have no user namespaces for WebKit's sandbox.
    env: { ...process.env, DISPLAY: display, DBUS_SESSION_BUS_ADDRESS: busAddress, WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS: "1" },
  });
  try {
    return await collect(site, expected);
  } finally {
    try {
      process.kill(-shell.pid, "SIGKILL");
    } catch {}
    stopDisplay();
    rmSync(install, { recursive: true, force: true });
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => (value === undefined ? "     -" : `${value.toFixed(0).padStart(6)}`);

function report(engine, { results, timedOut }) {
  console.log(`\n${engine}: median of ${RUNS} runs after a warm-up (ms)`);
  console.log("  nodes  what          drawn  answered  longest block  nodes shown");
  for (const nodes of SIZES) {
    const row = {};
    for (const kind of ["canvas", "bare"]) {
      const mine = results.filter((r) => r.kind === kind && r.nodes === nodes);
      if (mine.length === 0) continue;
      row[kind] = {
        drawn: median(mine.map((r) => r.drawnMs)),
        answered: median(mine.map((r) => r.answeredMs)),
        block: median(mine.map((r) => r.longestBlockMs)),
        shown: median(mine.map((r) => r.shownNodes)),
      };
      const label = kind === "canvas" ? "our canvas " : "bare library";
      const r = row[kind];
      console.log(
        `  ${String(nodes).padStart(5)}  ${label}  ${ms(r.drawn)}  ${ms(r.answered)}    ${ms(r.block)}         ${String(r.shown).padStart(5)}`,
      );
    }
    if (row.canvas && row.bare) {
      console.log(
        `         ratio canvas / bare: answered ${(row.canvas.answered / row.bare.answered).toFixed(2)}, longest block ${(row.canvas.block / row.bare.block).toFixed(2)}`,
      );
    }
  }
  if (PROFILE) {
    for (const r of results.filter((r) => r.kind === "canvas" && r.profile)) {
      console.log(`  profile, canvas of ${r.nodes} nodes (longest block ${r.longestBlockMs.toFixed(0)} ms):`);
      console.log(`    blocks: ${r.profile.blocks.map((b) => `${b.start}+${b.ms}`).join(" ")}`);
      for (const s of r.profile.spans) console.log(`    ${String(s.start).padStart(6)} ${String(s.ms).padStart(5)}  ${s.name} x${s.calls}`);
    }
  }
  if (timedOut) console.log(`  (stopped: one run took longer than ${RUN_TIMEOUT_MS / 1000} s)`);
}

let site;
try {
  execFileSync(process.execPath, [join(root, "web/editor/harness/buildHarness.mjs"), out], {
    env: { ...process.env, NODE_ENV: "production" },
    stdio: "pipe",
  });
  site = await serve(out);
  const url = `http://127.0.0.1:${site.server.address().port}/?bench=1&plan=${SIZES.join(",")}x${RUNS}${PROFILE ? "&profile=1" : ""}`;
  const expected = SIZES.length * RUNS * 2;
  console.log(`map render: sizes ${SIZES.join(", ")}; goal: 1,000 nodes answering within 1 s, no block over 1 s at 5,000`);
  for (const engine of ENGINES) {
    if (engine === "chromium") report("Chromium (headless, no GPU)", await inChromium(url, site, expected));
    else if (engine === "webkit") {
      if (!existsSync(shellBinary)) console.log(`\nWebKitGTK: skipped, ${shellBinary} is not built (scripts/build)`);
      else report("WebKitGTK (desktop shell under Xvfb)", await inShell(url, site, expected));
    }
  }
} finally {
  site?.server.close();
  rmSync(out, { recursive: true, force: true });
}
