// Runs the real shell under its own Xvfb display and observes it from outside with X tools.
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, copyFileSync, writeFileSync, readFileSync, readdirSync, rmSync, chmodSync, mkdirSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";

const here = fileURLToPath(new URL(".", import.meta.url));
export const binDir = process.env.SORVANTA_BIN_DIR ?? join(here, "../../build/bin");
export const helperDir = process.env.SORVANTA_TEST_HELPERS ?? join(binDir, "../shell/platform/gtk");
const standin = join(here, "standin-server.mjs");

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Polls `check` until it gives a truthy value; the timeout is only a safety net.
export async function waitFor(what, check, timeoutMs = 15000, everyMs = 100) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(everyMs);
  }
}

export function isAlive(pid) {
  try {
    process.kill(pid, 0);
    // A zombie still answers signal 0; look at its state.
    const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
    return !/\) Z /.test(stat);
  } catch {
    return false;
  }
}

/** A process's command name (cut to 15 characters, as the kernel keeps it), state and parent; null when gone. */
function procStat(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
    const [state, ppid] = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    return { comm: stat.slice(stat.indexOf("(") + 1, stat.lastIndexOf(")")), state, ppid: Number(ppid) };
  } catch {
    return null;
  }
}

/** The processes whose parent is `pid`, zombies included (a zombie is not yet reaped). */
function childPids(pid) {
  return readdirSync("/proc")
    .filter((entry) => /^\d+$/.test(entry) && procStat(entry)?.ppid === pid)
    .map(Number);
}

// Children of `pid` whose command name is `name` (cut to 15 characters, as the kernel keeps it),
// zombies included (a zombie is not yet reaped).
export function children(pid, name) {
  return childPids(pid).filter((child) => procStat(child)?.comm === name.slice(0, 15));
}

// A desktop session of our own: a display (Xvfb picks a free number and writes it to the pipe we
// give it) and a session bus, as a desktop has; without one every start of GTK would launch a
// bus through dbus-launch, tied to a display number that other test runs reuse.
// -noreset: by default the server resets whenever its last client leaves and drops every
// connection still being set up, so a shell starting while a short X query (xdotool) ends got
// "cannot open the display" now and then on a busy machine.
export async function startDisplay() {
  const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1600x1000x24", "-nolisten", "tcp", "-noreset"], {
    stdio: ["ignore", "ignore", "pipe", "pipe"],
  });
  let xvfbErr = "";
  let xvfbEnd = null;
  xvfb.stderr.on("data", (d) => (xvfbErr = (xvfbErr + d).slice(-4000)));
  xvfb.on("exit", (code, signal) => (xvfbEnd = { code, signal }));
  const number = await new Promise((resolve, reject) => {
    let text = "";
    // Only a safety net: unref'd, so it never keeps the test process alive after its tests.
    setTimeout(() => reject(new Error("Xvfb did not start")), 30000).unref();
    xvfb.stdio[3].on("data", (d) => {
      text += d;
      if (text.includes("\n")) resolve(text.trim());
    });
    xvfb.on("exit", () => reject(new Error("Xvfb exited")));
  });
  const display = `:${number}`;
  // A runtime folder of this display's own: the accessibility bus keeps its socket there under the
  // display's number, which a later display may reuse while this one's is still being torn down.
  // The session bus's socket goes there too, and all of it goes with the folder.
  const runtimeDir = mkdtempSync(join(tmpdir(), "sorvanta-runtime-"));
  const bus = spawn("dbus-daemon", ["--session", "--nofork", "--print-address=1", `--address=unix:dir=${runtimeDir}`], {
    stdio: ["ignore", "pipe", "ignore"],
    env: { ...process.env, DISPLAY: display, XDG_RUNTIME_DIR: runtimeDir },
  });
  const busAddress = await new Promise((resolve, reject) => {
    bus.stdout.once("data", (d) => resolve(String(d).trim()));
    bus.on("exit", () => reject(new Error("dbus-daemon exited")));
  });
  const stop = () => {
    bus.kill("SIGKILL");
    xvfb.kill("SIGKILL");
    rmSync(runtimeDir, { recursive: true, force: true });
  };
  // For a failure report: whether the display still answers, and what the server said.
  const describe = () =>
    `display ${display}: Xvfb ${xvfbEnd ? `ended ${JSON.stringify(xvfbEnd)}` : "running"}, ` +
    `answers "${tryX(display, "xdotool", ["getdisplaygeometry"])}", its stderr: ${xvfbErr || "(empty)"}`;
  return { display, busAddress, runtimeDir, stop, describe };
}

// A temporary install folder: a copy of the shell (it starts the launcher beside its resolved
// executable) and, by `launcher`, a stand-in server script ("standin"), the real launcher with the
// stand-in as its script ("real"), the launcher's logic with no Node.js to find ("no-node": the
// test build whose fixed places lie under the working directory, the install folder), or nothing.
export function makeInstall({ launcher = "standin", scenario = "announce" } = {}) {
  const dir = mkdtempSync(join(tmpdir(), "sorvanta-shell-"));
  const log = join(dir, "standin.log");
  writeFileSync(log, "");
  copyFileSync(join(binDir, "sorvanta-desktop"), join(dir, "sorvanta-desktop"));
  chmodSync(join(dir, "sorvanta-desktop"), 0o755);
  if (launcher === "standin") {
    writeFileSync(join(dir, "sorvanta"), `#!/bin/sh\nexec "${process.execPath}" "${standin}" "$@"\n`);
    chmodSync(join(dir, "sorvanta"), 0o755);
  } else if (launcher === "real") {
    copyFileSync(join(binDir, "sorvanta"), join(dir, "sorvanta"));
    chmodSync(join(dir, "sorvanta"), 0o755);
    mkdirSync(join(dir, "resources"));
    copyFileSync(standin, join(dir, "resources", "sorvanta.cjs.mjs"));
    // The launcher runs resources/sorvanta.cjs; let it load the ES module stand-in.
    writeFileSync(join(dir, "resources", "sorvanta.cjs"), `import(${JSON.stringify(join(dir, "resources", "sorvanta.cjs.mjs"))});\n`);
  } else if (launcher === "no-node") {
    copyFileSync(
      process.env.SORVANTA_LAUNCHER_LOCAL_INTERPRETERS ?? join(binDir, "../launcher/sorvanta_with_local_interpreters"),
      join(dir, "sorvanta"),
    );
    chmodSync(join(dir, "sorvanta"), 0o755);
  }
  return {
    dir,
    log,
    scenario,
    entries: () =>
      readFileSync(log, "utf8")
        .split("\n")
        .filter(Boolean)
        .map((l) => JSON.parse(l)),
    remove: () => rmSync(dir, { recursive: true, force: true }),
  };
}

export function startShell(install, display, env = {}) {
  const shell = spawn(join(install.dir, "sorvanta-desktop"), [], {
    cwd: install.dir,
    stdio: ["ignore", "ignore", "pipe"],
    env: {
      ...process.env,
      DISPLAY: display,
      STANDIN_LOG: install.log,
      STANDIN_SCENARIO: install.scenario,
      SORVANTA_VAULT: join(install.dir, "vault"),
      // Containers here have no user namespaces for WebKit's sandbox.
      WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS: "1",
      ...env,
    },
  });
  let stderr = "";
  shell.stderr.on("data", (d) => (stderr += d));
  const exited = new Promise((resolve) => shell.on("exit", (code, signal) => resolve({ code, signal })));
  return { process: shell, pid: shell.pid, exited, stderr: () => stderr };
}

export function x(display, command, args) {
  return execFileSync(command, args, { env: { ...process.env, DISPLAY: display }, encoding: "utf8" }).trim();
}

export function tryX(display, command, args) {
  try {
    return x(display, command, args);
  } catch {
    return "";
  }
}

export async function mainWindow(display) {
  // A generous safety net: the first start after a build is slow on a loaded machine.
  return waitFor(
    "the window main",
    () => tryX(display, "xdotool", ["search", "--onlyvisible", "--name", "^Sorvanta"]).split("\n")[0],
    45000,
  );
}

export function geometry(display, window) {
  const info = x(display, "xwininfo", ["-id", window]);
  return {
    width: Number(/Width: (\d+)/.exec(info)[1]),
    height: Number(/Height: (\d+)/.exec(info)[1]),
    title: /xwininfo: Window id: \S+ "(.*)"/.exec(info)?.[1],
  };
}

// Returns once the shell has handled every X event sent to it before (key presses included).
export function pingWindow(display, window) {
  x(display, join(helperDir, "x_ping_window"), [String(window)]);
}

// Number of distinct colours in a screenshot of the window: a blank view has one or two.
export function colourCount(display, window) {
  const file = join(tmpdir(), `sorvanta-shot-${process.pid}-${Date.now()}.png`);
  x(display, "import", ["-window", window, file]);
  const count = Number(execFileSync("convert", [file, "-format", "%k", "info:"], { encoding: "utf8" }));
  rmSync(file, { force: true });
  return count;
}

// The shell's processes with their state and kernel wait point, its windows and its stderr.
function describeShell(display, shell) {
  const lines = ["shell processes:"];
  const walk = (pid, depth) => {
    const stat = procStat(pid);
    if (!stat) {
      lines.push(`${"  ".repeat(depth + 1)}${pid} gone`);
      return;
    }
    let wchan = "";
    let threads = "?";
    try {
      wchan = readFileSync(`/proc/${pid}/wchan`, "utf8");
      threads = readdirSync(`/proc/${pid}/task`).length;
    } catch {}
    lines.push(`${"  ".repeat(depth + 1)}${pid} ${stat.comm} ${stat.state} ${wchan} threads=${threads}`);
    for (const child of childPids(pid)) walk(child, depth + 1);
  };
  walk(shell.pid, 0);
  lines.push(
    `windows: ${tryX(display, "xdotool", ["search", "--name", "."])
      .split("\n")
      .map((w) => w && `${w} "${tryX(display, "xdotool", ["getwindowname", w])}"`)
      .join(", ")}`,
  );
  lines.push(`stderr: ${shell.stderr() || "(empty)"}`);
  return lines.join("\n");
}

// Starts display + shell, hands both to `body`, and always tears everything down. `beforeShell`
// may start what the desktop session has before the shell (a portal, another key grab) and
// returns how to stop it. `session.env` starts another shell into the same session.
export async function withShell(options, body) {
  const install = makeInstall(options);
  const { display, busAddress, runtimeDir, stop, describe } = await startDisplay();
  const session = {
    display,
    busAddress,
    runtimeDir,
    env: { DBUS_SESSION_BUS_ADDRESS: busAddress, XDG_RUNTIME_DIR: runtimeDir, ...options.env },
  };
  let stopBefore = () => {};
  let shell = null;
  try {
    if (options.beforeShell) stopBefore = await options.beforeShell(session);
    shell = startShell(install, display, session.env);
    await body({ install, display, shell, session });
  } catch (error) {
    // What the shell was doing when the test gave up, for a failure seen only on a busy machine.
    if (shell) error.message += `\n${describeShell(display, shell)}\n${describe()}`;
    throw error;
  } finally {
    if (shell && isAlive(shell.pid)) shell.process.kill("SIGKILL");
    stopBefore();
    for (const entry of install.entries()) if (entry.event === "started" && isAlive(entry.pid)) process.kill(entry.pid, "SIGKILL");
    stop();
    install.remove();
  }
}

export const serverPid = (install) => install.entries().find((e) => e.event === "started")?.pid;
export const requests = (install, server) => install.entries().filter((e) => e.event === "request" && (!server || e.server === server));
