// On a machine with only software GL the shell draws without compositing, and neither the shell
// nor its web process starts GTK's GLX renderer, which would load the GL driver a second time.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { withShell, mainWindow, colourCount, waitFor, children } from "./harness.mjs";

const glxDriver = /libGLX_mesa/;

test("with software GL only the page paints and no process of the shell starts GLX", { timeout: 60000 }, async () => {
  await withShell({ launcher: "none", env: { LIBGL_ALWAYS_SOFTWARE: "1" } }, async ({ display, shell }) => {
    const window = await mainWindow(display);
    await waitFor("the embedded page painted", () => colourCount(display, window) > 8, 30000, 500);
    const web = await waitFor("the web process", () => children(shell.pid, "WebKitWebProcess")[0]);
    for (const [name, pid] of [
      ["shell", shell.pid],
      ["web process", web],
    ])
      assert.doesNotMatch(readFileSync(`/proc/${pid}/maps`, "utf8"), glxDriver, `${name} loaded the GLX driver`);
    assert.equal(shell.stderr(), "");
  });
});
