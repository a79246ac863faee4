// A Wayland desktop session of our own: weston's headless back end drawing with pixman (so a
// screenshot shows real pixels; without it nothing is drawn) and a session bus, in a runtime
// folder of its own. The headless back end has no input devices, so GTK warns about a seat
// without a keyboard.
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, rmSync, existsSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { waitFor } from "./harness.mjs";

export const hasWeston = () => {
  try {
    execFileSync("weston", ["--version"], { stdio: "ignore" });
    return true;
  } catch {
    return false;
  }
};

export async function startWayland() {
  const runtimeDir = mkdtempSync(join(tmpdir(), "sorvanta-wayland-")); // 0700, as Wayland wants
  const socket = "wayland-sorvanta";
  // --debug lets weston-screenshooter take the screen.
  const weston = spawn(
    "weston",
    ["--backend=headless-backend.so", "--use-pixman", `--socket=${socket}`, "--width=1600", "--height=1000", "--idle-time=0", "--debug"],
    { env: { ...process.env, XDG_RUNTIME_DIR: runtimeDir }, stdio: ["ignore", "ignore", "pipe"] },
  );
  let westonErr = "";
  weston.stderr.on("data", (d) => (westonErr = (westonErr + d).slice(-4000)));
  await waitFor(
    "weston's socket",
    () => existsSync(join(runtimeDir, socket)) || (weston.exitCode !== null && Promise.reject(new Error(westonErr))),
    30000,
  );
  const bus = spawn("dbus-daemon", ["--session", "--nofork", "--print-address=1", `--address=unix:dir=${runtimeDir}`], {
    stdio: ["ignore", "pipe", "ignore"],
  });
  const busAddress = await new Promise((resolve, reject) => {
    bus.stdout.once("data", (d) => resolve(String(d).trim()));
    bus.on("exit", () => reject(new Error("dbus-daemon exited")));
  });
  const env = {
    WAYLAND_DISPLAY: socket,
    GDK_BACKEND: "wayland",
    DISPLAY: "",
    XDG_RUNTIME_DIR: runtimeDir,
    DBUS_SESSION_BUS_ADDRESS: busAddress,
  };

  // The share of the screen in `colour` (a screenshot through weston's debug protocol).
  const screenShare = (colour) => {
    const shots = mkdtempSync(join(tmpdir(), "sorvanta-wayland-shot-"));
    try {
      execFileSync("weston-screenshooter", [], { cwd: shots, env: { ...process.env, ...env }, stdio: "ignore", timeout: 20000 });
      const file = readdirSync(shots).find((f) => f.endsWith(".png"));
      if (!file) return 0;
      const mask = ["-fill", "black", "+opaque", colour, "-fill", "white", "-opaque", colour, "-format", "%[fx:mean]", "info:"];
      return Number(execFileSync("convert", [join(shots, file), ...mask], { encoding: "utf8" }));
    } catch {
      return 0;
    } finally {
      rmSync(shots, { recursive: true, force: true });
    }
  };
  const stop = () => {
    bus.kill("SIGKILL");
    weston.kill("SIGKILL");
    rmSync(runtimeDir, { recursive: true, force: true });
  };
  return {
    env,
    busAddress,
    runtimeDir,
    screenShare,
    stop,
    describe: () => `weston ${weston.exitCode === null ? "running" : "ended"}: ${westonErr}`,
  };
}
