// One shell per vault: a second launch into the same session brings the first window forward and
// ends, and never starts a second server.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { join } from "node:path";
import { withShell, mainWindow, waitFor, x, tryX, requests, startShell, serverPid, isAlive } from "./harness.mjs";

const focused = (display) => Number(tryX(display, "xdotool", ["getwindowfocus", "-f"]));
const sorvantaWindows = (display) =>
  tryX(display, "xdotool", ["search", "--onlyvisible", "--name", "^Sorvanta"]).split("\n").filter(Boolean);

test("a second launch for the same vault brings the first window forward and ends; one server runs", { timeout: 120000 }, async () => {
  await withShell({ launcher: "standin", scenario: "announce" }, async ({ install, display, session }) => {
    const main = Number(await mainWindow(display));
    await waitFor("the server's page", () => requests(install, "main").some((r) => r.url === "/ping"), 30000);
    const other = spawn("xmessage", ["-geometry", "1400x900+0+0", "another application"], {
      env: { ...process.env, DISPLAY: display },
      stdio: "ignore",
    });
    try {
      const otherWindow = Number(
        await waitFor(
          "the other window",
          () => tryX(display, "xdotool", ["search", "--onlyvisible", "--class", "xmessage"]).split("\n")[0],
        ),
      );
      x(display, "xdotool", ["windowfocus", "--sync", String(otherWindow)]);
      await waitFor("the other window focused", () => focused(display) === otherWindow);

      const second = startShell(install, display, { ...session.env, DESKTOP_STARTUP_ID: "test-launch_TIME0" });
      const ended = await second.exited;
      assert.deepEqual(ended, { code: 0, signal: null }, second.stderr());
      assert.equal(second.stderr(), "");
      await waitFor("the first window focused", () => focused(display) === main, 15000);
      assert.equal(sorvantaWindows(display).length, 1, "the second launch opened no window");
      assert.equal(install.entries().filter((e) => e.event === "started").length, 1, "one server was started");
      assert.ok(isAlive(serverPid(install)));
      // The stroke that brings the window forward reaches the page here too: the quick bar's key.
      await waitFor("the page got Alt+Space", () => requests(install, "main").some((r) => r.url.startsWith("/key?code=Space&alt=true")));
    } finally {
      other.kill("SIGKILL");
    }
  });
});

test("shells on different vaults run side by side", { timeout: 120000 }, async () => {
  await withShell({ launcher: "none" }, async ({ install, display, session }) => {
    await mainWindow(display);
    const second = startShell(install, display, { ...session.env, SORVANTA_VAULT: join(install.dir, "another-vault") });
    try {
      await waitFor("two windows", () => sorvantaWindows(display).length === 2, 45000);
    } finally {
      second.process.kill("SIGKILL");
    }
  });
});
