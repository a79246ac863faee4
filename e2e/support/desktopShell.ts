// The desktop shell as users run it, driven by WebKit's WebDriver under a display of its own:
// a temporary install (the shell, the launcher, the current server and web UI) on a fresh
// vault. The shell starts its server as always; the session follows the window to its address.
import { spawn, type ChildProcess } from "node:child_process";
import { copyFileSync, cpSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { repoRoot, serverScript } from "./paths";
import { WebDriverSession } from "./webdriver";

export const binDir = process.env.SORVANTA_BIN_DIR ?? join(repoRoot, "build/bin");
const webDir = join(repoRoot, "dist/web");

export interface DesktopShell {
  session: WebDriverSession;
  /** The local server's root URL, as the window shows it. */
  url: string;
  vault: string;
  close(): Promise<void>;
}

/** What this machine lacks to run the shell under WebDriver, or null. */
export function missingForDesktopShell(): string | null {
  for (const [file, what] of [
    ["/usr/bin/WebKitWebDriver", "WebKitWebDriver (Debian package webkit2gtk-driver)"],
    ["/usr/bin/Xvfb", "Xvfb"],
    [join(binDir, "sorvanta-desktop"), "the built shell (make build)"],
    [join(binDir, "sorvanta"), "the built launcher (make build)"],
  ] as const) {
    if (!existsSync(file)) return what;
  }
  return null;
}

/** Kills whatever still runs from the temporary install: the shell, its web processes, its server. */
function killInstall(install: string): void {
  for (const pid of readdirSync("/proc").filter((name) => /^\d+$/.test(name))) {
    try {
      const command = readFileSync(`/proc/${pid}/cmdline`, "utf8");
      if (command.includes(install)) process.kill(Number(pid), "SIGKILL");
    } catch {
      // gone already
    }
  }
}

async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.once("error", reject);
    probe.listen(0, "127.0.0.1", () => {
      const { port } = probe.address() as { port: number };
      probe.close(() => resolve(port));
    });
  });
}

function startDisplay(): Promise<{ display: string; process: ChildProcess }> {
  // -noreset: by default the server resets whenever its last client leaves, dropping any client
  // whose connection is still being set up, such as a window starting beside a short X query.
  const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1600x1000x24", "-nolisten", "tcp", "-noreset"], {
    stdio: ["ignore", "ignore", "ignore", "pipe"],
  });
  return new Promise((resolve, reject) => {
    let text = "";
    (xvfb.stdio[3] as NodeJS.ReadableStream).on("data", (d: Buffer) => {
      text += d.toString();
      if (text.includes("\n")) resolve({ display: `:${text.trim()}`, process: xvfb });
    });
    xvfb.once("exit", () => reject(new Error("Xvfb exited before giving its display")));
  });
}

async function waitForDriver(url: string, driver: ChildProcess, log: () => string): Promise<void> {
  const end = Date.now() + 60_000;
  while (Date.now() < end) {
    if (driver.exitCode !== null) throw new Error(`WebKitWebDriver exited: ${log()}`);
    const ready = await fetch(`${url}/status`)
      .then((r) => r.json() as Promise<{ value?: { ready?: boolean } }>)
      .then((s) => s.value?.ready === true)
      .catch(() => false);
    if (ready) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`WebKitWebDriver did not answer: ${log()}`);
}

export async function startDesktopShell(): Promise<DesktopShell> {
  const root = mkdtempSync(join(tmpdir(), "sorvanta-webkit-"));
  const install = join(root, "install");
  const vault = join(root, "vault");
  const config = join(root, "config");
  mkdirSync(join(install, "resources"), { recursive: true });
  mkdirSync(config);
  for (const name of ["sorvanta-desktop", "sorvanta"]) copyFileSync(join(binDir, name), join(install, name));
  for (const name of ["sorvanta.cjs", "sorvanta-core.cjs"])
    copyFileSync(join(dirname(serverScript), name), join(install, "resources", name));
  cpSync(webDir, join(install, "resources/web"), { recursive: true });

  const { display, process: xvfb } = await startDisplay();
  const port = await freePort();
  let driverLog = "";
  // The driver hands its environment to the shell, and the shell to its server.
  const driver = spawn("WebKitWebDriver", [`--port=${port}`, "--host=local"], {
    stdio: ["ignore", "pipe", "pipe"],
    env: {
      ...process.env,
      DISPLAY: display,
      SORVANTA_VAULT: vault,
      XDG_CONFIG_HOME: config,
      XDG_CACHE_HOME: join(root, "cache"),
      // This container cannot run WebKit's sandbox; the product keeps it.
      WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS: "1",
    },
  });
  for (const stream of [driver.stdout, driver.stderr]) stream?.on("data", (d: Buffer) => (driverLog = (driverLog + d).slice(-4000)));
  const driverUrl = `http://127.0.0.1:${port}`;

  const cleanUp = () => {
    driver.kill("SIGKILL");
    killInstall(install);
    xvfb.kill("SIGKILL");
    // WebKit's helper processes may still be writing their caches for a moment.
    rmSync(root, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  };
  try {
    await waitForDriver(driverUrl, driver, () => driverLog);
    const session = await WebDriverSession.create(driverUrl, {
      "webkitgtk:browserOptions": { binary: join(install, "sorvanta-desktop"), args: ["--automation"] },
    });
    // The window shows the embedded page first and moves to the server once it announces itself.
    const url = await session.until(
      async () => {
        const shown = await session.url();
        return shown.startsWith("http://127.0.0.1:") ? shown : null;
      },
      "the window to move to the local server",
      60_000,
    );
    return {
      session,
      url,
      vault,
      close: async () => {
        await session.close();
        cleanUp();
      },
    };
  } catch (error) {
    cleanUp();
    throw error;
  }
}
