// Shell start-up against Chromium in app mode showing the same page, measured in the same run.
// Start: exec until the page's script has run after its first frames (it fetches a beacon image
// from this script's HTTP server). Memory: RSS and PSS summed over the process tree (for the
// shell: itself plus its WebKit processes), 2 s after start. Goal: shell <= 0.5x on both.
// The shell is built into build-bench/ with a bench page embedded instead of the web UI, and
// runs from a folder without the launcher, so no server child is started.
import { execFileSync, spawn } from "node:child_process";
import http from "node:http";
import { mkdirSync, writeFileSync, copyFileSync, mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

const root = resolve(new URL("..", import.meta.url).pathname);
const runs = Number(process.env.RUNS ?? 5);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// --- the page both browsers show, beaconing once its script has run after two frames ---------
const beacon = http.createServer((req, res) => {
  beacon.emit("beacon", req.url);
  res.writeHead(200, { "content-type": req.url.startsWith("/start.js") ? "text/javascript" : "text/html" });
  res.end(req.url.startsWith("/index.html") ? pageHtml : req.url.startsWith("/start.js") ? pageJs : "");
});
const port = Number(process.env.BEACON_PORT ?? 47391);
await new Promise((r, j) => beacon.on("error", j).listen(port, "127.0.0.1", r));
const pageHtml = `<!doctype html><html><head><meta charset="utf-8"><title>start</title>
<script type="module" crossorigin src="./start.js"></script></head>
<body style="background:#f6f4ef"><h1>Sorvanta start benchmark</h1></body></html>`;
// The embedded copy cannot learn a port at run time, so the beacon server has a fixed one.
const pageJs = `requestAnimationFrame(() => requestAnimationFrame(() => { new Image().src = "http://127.0.0.1:${port}/painted"; }));`;

const pageDir = join(root, "bench/out/start-page");
mkdirSync(pageDir, { recursive: true });
writeFileSync(join(pageDir, "index.html"), pageHtml);
writeFileSync(join(pageDir, "start.js"), pageJs);

// --- build the bench shell (incremental after the first time) ---------------------------------
const buildDir = join(root, "build-bench");
execFileSync("cmake", ["-S", root, "-B", buildDir, "-DCMAKE_BUILD_TYPE=RelWithDebInfo", `-DSORVANTA_WEB_DIR=${pageDir}`], { stdio: "ignore" });
execFileSync("cmake", ["--build", buildDir, "--target", "sorvanta-desktop", "-j2"], { stdio: "ignore" });
const installDir = mkdtempSync(join(tmpdir(), "sorvanta-bench-"));
copyFileSync(join(buildDir, "bin/sorvanta-desktop"), join(installDir, "sorvanta-desktop"));
execFileSync("chmod", ["755", join(installDir, "sorvanta-desktop")]);


// --- display ---------------------------------------------------------------------------------
const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"], { stdio: ["ignore", "ignore", "ignore", "pipe"] });
const display = ":" + (await new Promise((r) => xvfb.stdio[3].once("data", (d) => r(String(d).trim()))));

function tree(pid) {
  const parents = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
    } catch {}
  }
  const all = [pid];
  for (let i = 0; i < all.length; i++) for (const [child, parent] of parents) if (parent === all[i]) all.push(child);
  return all;
}

function memoryKb(pid) {
  let rss = 0, pss = 0;
  for (const p of tree(pid)) {
    try {
      const rollup = readFileSync(`/proc/${p}/smaps_rollup`, "utf8");
      rss += Number(/^Rss:\s+(\d+)/m.exec(rollup)[1]);
      pss += Number(/^Pss:\s+(\d+)/m.exec(rollup)[1]);
    } catch {}
  }
  return { rss, pss, processes: tree(pid).length };
}

async function measure(command, args, env) {
  const painted = new Promise((r) => beacon.once("beacon", function on(url) {
    if (url.startsWith("/painted")) r(performance.now()); else beacon.once("beacon", on);
  }));
  const start = performance.now();
  const child = spawn(command, args, { env: { ...process.env, DISPLAY: display, ...env }, stdio: "ignore", detached: true });
  const timeout = sleep(30000).then(() => null);
  const end = await Promise.race([painted, timeout]);
  await sleep(2000);
  const memory = memoryKb(child.pid);
  try { process.kill(-child.pid, "SIGKILL"); } catch {}
  await sleep(500);
  return { ms: end === null ? NaN : end - start, ...memory };
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const results = { shell: [], "shell-nogl": [], chromium: [] };
const profile = mkdtempSync(join(tmpdir(), "sorvanta-bench-chromium-"));
for (let i = 0; i < runs; i++) {
  const shellBin = join(installDir, "sorvanta-desktop");
  results.shell.push(await measure(shellBin, [], { WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS: "1" }));
  // Chromium runs with --disable-gpu; this row gives WebKit the same footing (no GL compositing).
  results["shell-nogl"].push(await measure(shellBin, [], { WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS: "1", WEBKIT_DISABLE_COMPOSITING_MODE: "1" }));
  results.chromium.push(await measure("/usr/bin/chromium", [
    `--app=http://127.0.0.1:${port}/index.html`, `--user-data-dir=${profile}`, "--no-first-run",
    "--no-default-browser-check", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
    "--window-size=1280,820",
  ], {}));
}

const summary = (name) => {
  const r = results[name];
  return { ms: median(r.map((x) => x.ms)), rssMb: median(r.map((x) => x.rss)) / 1024, pssMb: median(r.map((x) => x.pss)) / 1024, processes: median(r.map((x) => x.processes)) };
};
const shell = summary("shell");
const shellNoGl = summary("shell-nogl");
const chromium = summary("chromium");
const row = (name, s) => `${name.padEnd(12)} start ${s.ms.toFixed(0).padStart(6)} ms   RSS ${s.rssMb.toFixed(0).padStart(5)} MB   PSS ${s.pssMb.toFixed(0).padStart(5)} MB   processes ${s.processes}`;
console.log(`shell start vs chromium --app, median of ${runs} runs each`);
console.log(row("shell", shell));
console.log(row("shell-nogl", shellNoGl));
console.log(row("chromium", chromium));
for (const [name, s] of [["shell", shell], ["shell-nogl", shellNoGl]]) {
  console.log(`ratio ${name}/chromium: start ${(s.ms / chromium.ms).toFixed(2)}x, RSS ${(s.rssMb / chromium.rssMb).toFixed(2)}x, PSS ${(s.pssMb / chromium.pssMb).toFixed(2)}x (goal <= 0.5x)`);
}

xvfb.kill("SIGKILL");
beacon.close();
rmSync(installDir, { recursive: true, force: true });
rmSync(profile, { recursive: true, force: true });
