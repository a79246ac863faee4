// The stand-in global-shortcuts portal (standin_portal) on a test session's bus: its log of calls
// as JSON lines, and commands to press the shortcut or spoof a press from another connection.
import { spawn } from "node:child_process";
import { join } from "node:path";
import { helperDir, waitFor } from "./harness.mjs";

export async function startPortal(session, mode = "accept") {
  const portal = spawn(join(helperDir, "standin_portal"), [mode], {
    env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: session.busAddress },
    stdio: ["pipe", "pipe", "pipe"],
  });
  const entries = [];
  let pending = "";
  let stderr = "";
  portal.stdout.on("data", (d) => {
    pending += d;
    const lines = pending.split("\n");
    pending = lines.pop();
    for (const line of lines) if (line) entries.push(JSON.parse(line));
  });
  portal.stderr.on("data", (d) => (stderr += d));
  const seen = (event) => entries.find((e) => e.event === event);
  await waitFor("the stand-in portal on the bus", () => seen("ready") || (portal.exitCode !== null && Promise.reject(new Error(stderr))));
  return {
    entries,
    seen,
    waitFor: (event, timeoutMs = 30000) => waitFor(`the portal's ${event}`, () => seen(event), timeoutMs),
    send: (command) => portal.stdin.write(`${command}\n`),
    stop: () => portal.kill("SIGKILL"),
  };
}
