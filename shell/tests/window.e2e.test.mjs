// The window `main` and the way out: geometry, the announced address through the real launcher,
// and every exit path killing the server child.
import { test } from "node:test";
import assert from "node:assert/strict";
import { join } from "node:path";
import { withShell, mainWindow, geometry, x, waitFor, requests, serverPid, isAlive, helperDir } from "./harness.mjs";

const TITLE = "Sorvanta \u2014 Get you and your agents on the same page.";

test("window opens at 1280x820 with a 900x600 minimum and the product title", { timeout: 60000 }, async () => {
  await withShell({ launcher: "none" }, async ({ display }) => {
    const window = await mainWindow(display);
    await waitFor("the initial size", () => {
      const g = geometry(display, window);
      return g.width === 1280 && g.height === 820;
    });
    const hints = x(display, "xprop", ["-id", window, "WM_NORMAL_HINTS"]);
    assert.match(hints, /program specified minimum size: 900 by 600/);
    assert.doesNotMatch(hints, /maximum size/);
    assert.doesNotMatch(hints, /program specified location/);
    assert.equal(x(display, "xdotool", ["getwindowname", window]), TITLE);
    // Larger than the first size is allowed without limit.
    x(display, "xdotool", ["windowsize", window, "1500", "950"]);
    await waitFor("the larger size", () => geometry(display, window).width === 1500);
  });
});

test("through the real launcher the server gets app --port 0 and the view loads its address", { timeout: 60000 }, async () => {
  await withShell({ launcher: "real", scenario: "announce" }, async ({ install, display }) => {
    await mainWindow(display);
    await waitFor("the page request", () => requests(install, "main").some((r) => r.url === "/"), 30000);
    const started = install.entries().find((e) => e.event === "started");
    assert.deepEqual(started.argv, ["app", "--port", "0"]);
    await waitFor("the page's script running", () => requests(install, "main").some((r) => r.url === "/ping"));
  });
});

const exits = [
  ["closing the window", (display, window) => x(display, join(helperDir, "x_close_window"), [window])],
  [
    "Ctrl+Q",
    (display, window) => {
      x(display, "xdotool", ["windowfocus", "--sync", window]);
      x(display, "xdotool", ["key", "ctrl+q"]);
    },
  ],
  ["SIGTERM", (_display, _window, shell) => shell.process.kill("SIGTERM")],
];

for (const [how, close] of exits) {
  test(`${how} quits the app and the server process is gone`, { timeout: 60000 }, async () => {
    await withShell({ launcher: "standin", scenario: "announce" }, async ({ install, display, shell }) => {
      const window = await mainWindow(display);
      await waitFor("the server's page", () => requests(install, "main").some((r) => r.url === "/ping"), 30000);
      const pid = serverPid(install);
      // The stand-in outlives SIGTERM, so only a SIGKILL from the shell can end it below.
      process.kill(pid, "SIGTERM");
      await waitFor("the stand-in to note SIGTERM", () => install.entries().some((e) => e.event === "signal"));
      assert.ok(isAlive(pid));
      close(display, window, shell);
      const { code } = await Promise.race([shell.exited, waitFor("the shell to exit", () => false, 15000)]);
      assert.equal(code, 0, shell.stderr());
      await waitFor("the server to be gone", () => !isAlive(pid), 5000);
    });
  });
}

// The stand-in outlives SIGTERM, so only the parent-death signal that the shell gives its child
// can end it once the shell itself is gone without a chance to kill it.
test("a shell killed with SIGKILL takes its server with it", { timeout: 60000 }, async () => {
  await withShell({ launcher: "real", scenario: "announce" }, async ({ install, display, shell }) => {
    await mainWindow(display);
    await waitFor("the server's page", () => requests(install, "main").some((r) => r.url === "/ping"), 30000);
    const pid = serverPid(install);
    shell.process.kill("SIGKILL");
    await shell.exited;
    // A generous bound: the kernel sends the signal as the shell's last thread ends.
    await waitFor("the server to be gone", () => !isAlive(pid), 30000);
  });
});
