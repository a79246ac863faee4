// The .deb as a user gets it: built from this tree, installed with dpkg, used from /usr/bin,
// its window opened under Xvfb, and removed again without leaving files behind. Runs only as
// root with dpkg, and never over a Sorvanta that is already installed on the machine.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { startDisplay, waitFor, isAlive, tryX } from "../shell/tests/harness.mjs";

const repo = fileURLToPath(new URL("..", import.meta.url));
const run = (command, args, options = {}) => execFileSync(command, args, { encoding: "utf8", ...options });

function whyNot() {
  if (process.getuid?.() !== 0) return "installing needs root";
  if (!existsSync("/usr/bin/dpkg")) return "no dpkg";
  try {
    const status = run("dpkg-query", ["-W", "-f=${Status}", "sorvanta"], { stdio: "pipe" });
    if (status.includes("installed") && !status.includes("not-installed")) return "Sorvanta is installed on this machine already";
  } catch {
    // not known to dpkg: free to install
  }
  return null;
}

function serverProcesses() {
  return readdirSync("/proc")
    .filter((pid) => /^\d+$/.test(pid))
    .filter((pid) => {
      try {
        return readFileSync(`/proc/${pid}/cmdline`, "utf8").includes("/usr/lib/sorvanta/resources/sorvanta.cjs");
      } catch {
        return false;
      }
    })
    .map(Number);
}

const skip = whyNot();

test("the package installs, runs and removes cleanly", { skip: skip ?? false, timeout: 240000 }, async () => {
  const deb = run(join(repo, "scripts/package"), [], { cwd: repo }).trim().split("\n").pop();
  const home = mkdtempSync(join(tmpdir(), "sorvanta-pkg-"));
  const env = { ...process.env, HOME: home, XDG_CONFIG_HOME: join(home, "config"), XDG_CACHE_HOME: join(home, "cache") };
  try {
    run("dpkg", ["-i", join(repo, deb)], { stdio: "pipe" });
    const files = run("dpkg", ["-L", "sorvanta"]).split("\n");
    for (const file of [
      "/usr/bin/sorvanta",
      "/usr/bin/sorvanta-desktop",
      "/usr/lib/sorvanta/resources/sorvanta.cjs",
      "/usr/lib/sorvanta/resources/web/index.html",
      "/usr/share/applications/sorvanta.desktop",
      "/usr/share/icons/hicolor/128x128/apps/sorvanta.png",
      "/usr/share/man/man1/sorvanta.1.gz",
    ])
      assert.ok(files.includes(file), `${file} is in the package`);

    // The agents' command: help, and a journal line on a vault of its own.
    assert.match(run("/usr/bin/sorvanta", ["--help"], { env }), /sorvanta log/);
    const vault = join(home, "vault");
    run("/usr/bin/sorvanta", ["log", "written by the installed command", "--vault", vault], { env });
    const journal = join(vault, "journal");
    const day = readdirSync(journal)[0];
    const text = readFileSync(join(journal, day, readdirSync(join(journal, day))[0]), "utf8");
    assert.match(text, /written by the installed command/);
    assert.match(run("/usr/bin/sorvanta-desktop", ["--version"], { env }), /^Sorvanta \d/);

    // The installed window on the default vault of a fresh home: it starts its server from
    // /usr/lib/sorvanta, which creates ~/Sorvanta; closing the window stops the server.
    // With the display's own session bus and runtime folder, as the shell tests give theirs:
    // without a bus, GTK starts one through dbus-launch tied to a display number that other
    // tests reuse.
    const { display, busAddress, runtimeDir, stop } = await startDisplay();
    const shell = spawn("/usr/bin/sorvanta-desktop", [], {
      env: {
        ...env,
        DISPLAY: display,
        DBUS_SESSION_BUS_ADDRESS: busAddress,
        XDG_RUNTIME_DIR: runtimeDir,
        WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS: "1",
      },
      stdio: "ignore",
    });
    try {
      await waitFor("the installed window", () => tryX(display, "xdotool", ["search", "--onlyvisible", "--name", "^Sorvanta"]), 60000);
      await waitFor("the default vault", () => existsSync(join(home, "Sorvanta", ".git")), 60000);
      const servers = await waitFor("the installed server", () => serverProcesses().length && serverProcesses(), 30000);
      shell.kill("SIGTERM");
      await waitFor("the server to end with the window", () => servers.every((pid) => !isAlive(pid)), 30000);
    } finally {
      if (isAlive(shell.pid)) shell.kill("SIGKILL");
      stop();
    }
  } finally {
    run("dpkg", ["--purge", "sorvanta"], { stdio: "pipe" });
    rmSync(home, { recursive: true, force: true });
  }
  for (const path of ["/usr/bin/sorvanta", "/usr/bin/sorvanta-desktop", "/usr/lib/sorvanta", "/usr/share/applications/sorvanta.desktop"])
    assert.ok(!existsSync(path), `${path} is gone after removal`);
});
