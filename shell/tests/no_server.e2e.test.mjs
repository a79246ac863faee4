// Without a server the window keeps the embedded UI and the app keeps running.
import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { withShell, mainWindow, colourCount, waitFor, isAlive, helperDir, pingWindow, x, children } from "./harness.mjs";

const cases = [
  ["launcher missing", { launcher: "none" }],
  // The launcher with no Node.js to find exits at once with status 1.
  [
    "launcher exits at once with status 1",
    {
      launcher: "no-node",
      env: { PATH: mkdtempSync(join(tmpdir(), "sorvanta-empty-path-")), SORVANTA_NODE_BIN: "" },
    },
  ],
];

for (const [name, options] of cases) {
  test(`${name}: the window stays on the embedded UI and the app runs on`, { timeout: 60000 }, async () => {
    await withShell(options, async ({ display, shell }) => {
      const window = await mainWindow(display);
      // Painting needs the event loop, which runs only after the launcher was started.
      await waitFor("the embedded page painted", () => colourCount(display, window) > 8, 30000, 500);
      await waitFor("the launcher ended and reaped", () => children(shell.pid, "sorvanta").length === 0);
      // One more turn of the event loop: whatever the child's end set off has run by now.
      pingWindow(display, window);
      assert.ok(isAlive(shell.pid), "the shell is still running");
      assert.equal(shell.stderr(), "");
      assert.ok(x(display, "xdotool", ["search", "--onlyvisible", "--name", "^Sorvanta"]));
      x(display, join(helperDir, "x_close_window"), [window]);
      assert.equal((await shell.exited).code, 0);
    });
  });
}
