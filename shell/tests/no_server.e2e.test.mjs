// Without a server the window keeps the embedded UI and the app keeps running.
import { test } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { withShell, mainWindow, colourCount, waitFor, sleep, isAlive, helperDir, x } from "./harness.mjs";

const cases = [
  ["launcher missing", { launcher: "none" }],
  // The real launcher with no Node.js to find exits at once with status 1.
  ["launcher exits at once with status 1", {
    launcher: "real",
    env: { PATH: mkdtempSync(join(tmpdir(), "sorvanta-empty-path-")), SORVANTA_NODE_BIN: "" },
  }],
];

for (const [name, options] of cases) {
  test(`${name}: the window stays on the embedded UI and the app runs on`, { timeout: 60000 }, async () => {
    await withShell(options, async ({ display, shell }) => {
      const window = await mainWindow(display);
      await waitFor("the embedded page painted", () => colourCount(display, window) > 8, 30000, 500);
      await sleep(1500);
      assert.ok(isAlive(shell.pid), "the shell is still running");
      assert.equal(shell.stderr(), "");
      assert.ok(x(display, "xdotool", ["search", "--onlyvisible", "--name", "^Sorvanta"]));
      x(display, join(helperDir, "x_close_window"), [window]);
      assert.equal((await shell.exited).code, 0);
    });
  });
}
