// Shell start-up and memory against two references measured in the same run, for two pages (a
// small test page and the real web UI, a copy of dist/web): Chromium in app mode showing the same
// page, and the engine's floor, a bare WebKitGTK window (bench/bare-webkit.c, built here with
// pkg-config) showing the same page with the same settings and nothing of the shell's own.
// Start: exec until the page's script has run after its first frames (it fetches a beacon image
// from this script's HTTP server); for the web UI, once the app frame is in the page. Memory:
// RSS and PSS summed over the process tree (for the shell: itself plus its WebKit processes),
// 2 s after start. Goals: shell <= 0.5x Chromium, shell <= 1.1x the bare engine. Also the CPU
// time that the process tree has used by the first frame, a figure that a busy machine disturbs
// less than the wall time. Runs alternate between the programs, so a busy spell hits all alike.
// Hotkey to quick bar (web UI only): with the shell running (X11) and another window in front,
// from sending Alt+Space (xdotool, whose own start is included) until the quick bar has the focus
// in the focused window. Goal: <= 100 ms.
// Both run on one session bus of their own, as on a desktop; without one, GTK's accessibility
// bridge starts a bus at every start (dbus-launch --autolaunch), which no user waits for.
// Each page is embedded into a bench shell of its own (build-bench/, build-bench-web/), which runs
// from a folder without the launcher, so no server child is started; the UI's API calls then get
// the page back, as they do in the shell before the server announces itself, and this script's
// server answers Chromium the same way.
// PAGES=test,web picks the pages; RUNS the runs per row; PRESSES the hotkey presses.
import { execFileSync, spawn } from "node:child_process";
import http from "node:http";
import { cpSync, mkdirSync, writeFileSync, copyFileSync, mkdtempSync, readFileSync, readdirSync, rmSync, existsSync } from "node:fs";
import { tmpdir } from "node:os";
import { extname, join, normalize, resolve } from "node:path";
import { startDisplay } from "../shell/tests/harness.mjs";

const root = resolve(new URL("..", import.meta.url).pathname);
const runs = Number(process.env.RUNS ?? 5);
const presses = Number(process.env.PRESSES ?? 10);
const pagesWanted = (process.env.PAGES ?? "test,web").split(",");
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const port = Number(process.env.BEACON_PORT ?? 47391);
// The embedded copy cannot learn a port at run time, so the beacon server has a fixed one.
const beaconUrl = `http://127.0.0.1:${port}/painted`;

// --- the pages ---------------------------------------------------------------------------------
function testPage() {
  const dir = join(root, "bench/out/start-page");
  mkdirSync(dir, { recursive: true });
  writeFileSync(
    join(dir, "index.html"),
    `<!doctype html><html><head><meta charset="utf-8"><title>start</title>
<script type="module" crossorigin src="./start.js"></script></head>
<body style="background:#f6f4ef"><h1>Sorvanta start benchmark</h1></body></html>`,
  );
  writeFileSync(join(dir, "start.js"), `requestAnimationFrame(() => requestAnimationFrame(() => { new Image().src = "${beaconUrl}"; }));`);
  return { name: "test page", dir, buildDir: join(root, "build-bench") };
}

// The built web UI with one extra module that beacons once the app frame has been drawn.
function webPage() {
  const source = join(root, "dist/web");
  if (!existsSync(join(source, "index.html"))) throw new Error("dist/web missing: run scripts/build first");
  const dir = join(root, "bench/out/start-web");
  rmSync(dir, { recursive: true, force: true });
  cpSync(source, dir, { recursive: true });
  writeFileSync(
    join(dir, "bench-ready.js"),
    `const drawn = () => requestAnimationFrame(() => requestAnimationFrame(() => { new Image().src = "${beaconUrl}"; }));
if (document.querySelector(".sv-shell")) drawn();
else new MutationObserver((_, observer) => {
  if (document.querySelector(".sv-shell")) { observer.disconnect(); drawn(); }
}).observe(document.documentElement, { childList: true, subtree: true });`,
  );
  // Hotkey measurement: the quick bar focused in a focused window beacons once; leaving the
  // window clears the focus, so each press starts from the same state.
  writeFileSync(
    join(dir, "bench-focus.js"),
    `const quickBar = () => document.querySelector('[data-testid="quick-input"]');
let reported = false;
const check = () => {
  if (!reported && document.hasFocus() && document.activeElement === quickBar()) { reported = true; new Image().src = "${beaconUrl.replace("/painted", "/focused")}?" + Date.now(); }
};
addEventListener("focus", check);
addEventListener("focusin", check, true);
addEventListener("blur", () => { reported = false; document.activeElement?.blur(); });`,
  );
  const html = readFileSync(join(dir, "index.html"), "utf8");
  writeFileSync(
    join(dir, "index.html"),
    html.replace(
      "</head>",
      `  <script type="module" src="./bench-ready.js"></script>\n  <script type="module" src="./bench-focus.js"></script>\n  </head>`,
    ),
  );
  return { name: "web UI", dir, buildDir: join(root, "build-bench-web") };
}

const pages = [];
if (pagesWanted.includes("test")) pages.push(testPage());
if (pagesWanted.includes("web")) pages.push(webPage());

// --- the HTTP server: beacons, and the page's files for Chromium -------------------------------
let servedDir = null;
const types = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".css": "text/css",
  ".svg": "image/svg+xml",
  ".woff2": "font/woff2",
  ".woff": "font/woff",
  ".ttf": "font/ttf",
  ".png": "image/png",
  ".ico": "image/vnd.microsoft.icon",
};
const beacon = http.createServer((req, res) => {
  const path = decodeURIComponent(req.url.split("?")[0]);
  if (path === "/painted" || path === "/focused") {
    beacon.emit(path === "/painted" ? "beacon" : "focused");
    res.writeHead(200, { "content-type": "image/gif" });
    return res.end();
  }
  // Like the shell's own scheme: a path that names no file gets the page.
  let file = join(servedDir, normalize(path));
  if (!file.startsWith(servedDir) || path.endsWith("/") || !existsSync(file)) file = join(servedDir, "index.html");
  res.writeHead(200, { "content-type": types[extname(file)] ?? "application/octet-stream" });
  res.end(readFileSync(file));
});
await new Promise((r, j) => beacon.on("error", j).listen(port, "127.0.0.1", r));

// --- build a bench shell per page (incremental after the first time) ---------------------------
function buildShell(page) {
  execFileSync("cmake", ["-S", root, "-B", page.buildDir, "-DCMAKE_BUILD_TYPE=RelWithDebInfo", `-DSORVANTA_WEB_DIR=${page.dir}`], {
    stdio: "ignore",
  });
  execFileSync("cmake", ["--build", page.buildDir, "--target", "sorvanta-desktop", "-j2"], { stdio: "ignore" });
  const installDir = mkdtempSync(join(tmpdir(), "sorvanta-bench-"));
  copyFileSync(join(page.buildDir, "bin/sorvanta-desktop"), join(installDir, "sorvanta-desktop"));
  execFileSync("chmod", ["755", join(installDir, "sorvanta-desktop")]);
  return installDir;
}

// --- the engine's floor: a bare WebKitGTK window --------------------------------------------------
function buildBare() {
  const out = join(root, "bench/out/bare-webkit");
  mkdirSync(join(root, "bench/out"), { recursive: true });
  const flags = execFileSync("pkg-config", ["--cflags", "--libs", "webkit2gtk-4.1"], { encoding: "utf8" }).trim().split(/\s+/);
  execFileSync("cc", ["-O2", "-o", out, join(root, "bench/bare-webkit.c"), ...flags], { stdio: "inherit" });
  return out;
}
const bareBin = buildBare();
// The shell turns compositing off when no GPU would do it; the floor gets the same settings. Here
// only the render nodes decide (the shell also asks EGL which device a node is).
const noGpu = !existsSync("/dev/dri") || !readdirSync("/dev/dri").some((n) => n.startsWith("renderD"));

// --- display -----------------------------------------------------------------------------------
const { display, busAddress, stop: stopDisplay } = await startDisplay();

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

const clockTicks = Number(execFileSync("getconf", ["CLK_TCK"], { encoding: "utf8" }));

// User plus system time of the live processes of the tree, in milliseconds.
function cpuMs(pid) {
  let ticks = 0;
  for (const p of tree(pid)) {
    try {
      const stat = readFileSync(`/proc/${p}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      ticks += Number(fields[11]) + Number(fields[12]);
    } catch {}
  }
  return (ticks * 1000) / clockTicks;
}

function memoryKb(pid) {
  let rss = 0,
    pss = 0;
  const pids = tree(pid);
  for (const p of pids) {
    try {
      const rollup = readFileSync(`/proc/${p}/smaps_rollup`, "utf8");
      rss += Number(/^Rss:\s+(\d+)/m.exec(rollup)[1]);
      pss += Number(/^Pss:\s+(\d+)/m.exec(rollup)[1]);
    } catch {}
  }
  return { rss, pss, processes: pids.length };
}

async function measure(command, args, env) {
  let child = null;
  const painted = new Promise((r) => beacon.once("beacon", () => r({ at: performance.now(), cpu: cpuMs(child.pid) })));
  const start = performance.now();
  child = spawn(command, args, {
    env: { ...process.env, DISPLAY: display, DBUS_SESSION_BUS_ADDRESS: busAddress, ...env },
    stdio: "ignore",
    detached: true,
  });
  const end = await Promise.race([painted, sleep(30000).then(() => null)]);
  await sleep(2000);
  const memory = memoryKb(child.pid);
  try {
    process.kill(-child.pid, "SIGKILL");
  } catch {}
  await sleep(500);
  return { ms: end === null ? NaN : end.at - start, cpu: end === null ? NaN : end.cpu, ...memory };
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const summary = (r) => ({
  ms: median(r.map((x) => x.ms)),
  cpu: median(r.map((x) => x.cpu)),
  rssMb: median(r.map((x) => x.rss)) / 1024,
  pssMb: median(r.map((x) => x.pss)) / 1024,
  processes: median(r.map((x) => x.processes)),
});
const row = (name, s) =>
  `${name.padEnd(12)} start ${s.ms.toFixed(0).padStart(6)} ms   CPU ${s.cpu.toFixed(0).padStart(6)} ms   RSS ${s.rssMb.toFixed(0).padStart(5)} MB   PSS ${s.pssMb.toFixed(0).padStart(5)} MB   processes ${s.processes}`;

// --- hotkey to focused quick bar -------------------------------------------------------------------
const xdo = (...args) => execFileSync("xdotool", args, { env: { ...process.env, DISPLAY: display }, encoding: "utf8" }).trim();

async function hotkeyToQuickBar(shellBin) {
  const env = { ...process.env, DISPLAY: display, DBUS_SESSION_BUS_ADDRESS: busAddress, WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS: "1" };
  const painted = new Promise((r) => beacon.once("beacon", r));
  const shell = spawn(shellBin, [], { env, stdio: "ignore", detached: true });
  const other = spawn("xmessage", ["-geometry", "1400x900+0+0", "another application"], { env, stdio: "ignore", detached: true });
  try {
    await Promise.race([painted, sleep(30000).then(() => Promise.reject(new Error("the shell did not paint")))]);
    const find = (args) => xdo("search", "--onlyvisible", ...args).split("\n")[0];
    let otherWindow = "";
    for (let i = 0; i < 100 && !otherWindow; i++) {
      try {
        otherWindow = find(["--class", "xmessage"]);
      } catch {
        await sleep(100);
      }
    }
    const times = [];
    for (let i = 0; i < presses; i++) {
      xdo("windowfocus", "--sync", otherWindow);
      await sleep(300); // let the page see the blur and clear its focus
      const focused = new Promise((r) => beacon.once("focused", () => r(performance.now())));
      const start = performance.now();
      xdo("key", "alt+space");
      const end = await Promise.race([focused, sleep(5000).then(() => NaN)]);
      times.push(end - start);
    }
    const sorted = [...times].sort((a, b) => a - b);
    console.log(
      `web UI: hotkey to focused quick bar (X11, window running, xdotool start included): median ${median(times).toFixed(0)} ms, ` +
        `min ${sorted[0].toFixed(0)} ms, max ${sorted[sorted.length - 1].toFixed(0)} ms over ${presses} presses (goal <= 100 ms)`,
    );
  } finally {
    for (const child of [shell, other])
      try {
        process.kill(-child.pid, "SIGKILL");
      } catch {}
  }
}

for (const page of pages) {
  const installDir = buildShell(page);
  servedDir = page.dir;
  const shellBin = join(installDir, "sorvanta-desktop");
  const results = { shell: [], "shell-nogl": [], chromium: [], bare: [] };
  const profile = mkdtempSync(join(tmpdir(), "sorvanta-bench-chromium-"));
  for (let i = 0; i < runs; i++) {
    results.shell.push(await measure(shellBin, [], { WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS: "1" }));
    // Chromium runs with --disable-gpu; this row forces WebKit onto the same footing (no GL
    // compositing), whatever the shell chose for this machine.
    results["shell-nogl"].push(
      await measure(shellBin, [], { WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS: "1", WEBKIT_DISABLE_COMPOSITING_MODE: "1" }),
    );
    results.chromium.push(
      await measure(
        "/usr/bin/chromium",
        [
          `--app=http://127.0.0.1:${port}/index.html`,
          `--user-data-dir=${profile}`,
          "--no-first-run",
          "--no-default-browser-check",
          "--no-sandbox",
          "--disable-gpu",
          "--disable-background-networking",
          "--window-size=1280,820",
        ],
        {},
      ),
    );
    results.bare.push(
      await measure(bareBin, [page.dir, ...(noGpu ? ["--no-gpu"] : [])], { WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS: "1" }),
    );
  }
  const shell = summary(results.shell);
  const shellNoGl = summary(results["shell-nogl"]);
  const chromium = summary(results.chromium);
  const bare = summary(results.bare);
  console.log(`${page.name}: shell start vs chromium --app and the bare engine, median of ${runs} runs each`);
  console.log(row("shell", shell));
  console.log(row("shell-nogl", shellNoGl));
  console.log(row("chromium", chromium));
  console.log(row("bare engine", bare));
  console.log(
    `${page.name}: ratio shell/bare engine: start ${(shell.ms / bare.ms).toFixed(2)}x, CPU ${(shell.cpu / bare.cpu).toFixed(2)}x, RSS ${(shell.rssMb / bare.rssMb).toFixed(2)}x, PSS ${(shell.pssMb / bare.pssMb).toFixed(2)}x (goal <= 1.1x)`,
  );
  for (const [name, s] of [
    ["shell", shell],
    ["shell-nogl", shellNoGl],
  ]) {
    console.log(
      `${page.name}: ratio ${name}/chromium: start ${(s.ms / chromium.ms).toFixed(2)}x, CPU ${(s.cpu / chromium.cpu).toFixed(2)}x, RSS ${(s.rssMb / chromium.rssMb).toFixed(2)}x, PSS ${(s.pssMb / chromium.pssMb).toFixed(2)}x (goal <= 0.5x)`,
    );
  }
  if (page.name === "web UI") await hotkeyToQuickBar(shellBin);
  rmSync(installDir, { recursive: true, force: true });
  rmSync(profile, { recursive: true, force: true });
}

stopDisplay();
beacon.close();
