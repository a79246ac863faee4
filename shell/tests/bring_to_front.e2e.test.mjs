// Alt+Space from another focused window brings `main` forward; Alt+Shift+Space does not.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { withShell, mainWindow, waitFor, x, tryX, pingWindow } from "./harness.mjs";

// Top-level windows in stacking order, lowest first (xwininfo lists the top one first).
function stacking(display) {
  return tryX(display, "xwininfo", ["-root", "-children"])
    .split("\n")
    .map((l) => /^\s+(0x[0-9a-f]+)/.exec(l)?.[1])
    .filter(Boolean)
    .map((id) => Number(id))
    .reverse();
}

const focused = (display) => Number(tryX(display, "xdotool", ["getwindowfocus", "-f"]));

test("Alt+Space brings main to the front and focuses it; Alt+Shift+Space does nothing", { timeout: 90000 }, async () => {
  await withShell({ launcher: "none" }, async ({ display }) => {
    const main = Number(await mainWindow(display));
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
      const putOtherInFront = async () => {
        x(display, "xdotool", ["windowraise", String(otherWindow)]);
        x(display, "xdotool", ["windowfocus", "--sync", String(otherWindow)]);
        await waitFor("the other window in front", () => {
          const order = stacking(display);
          return focused(display) === otherWindow && order.indexOf(otherWindow) > order.indexOf(main);
        });
      };

      await putOtherInFront();
      x(display, "xdotool", ["key", "alt+shift+space"]);
      pingWindow(display, main);
      assert.equal(focused(display), otherWindow, "Alt+Shift+Space left the focus alone");

      x(display, "xdotool", ["key", "alt+space"]);
      await waitFor(
        "main focused and on top",
        () => {
          const order = stacking(display);
          return focused(display) === main && order.indexOf(main) > order.indexOf(otherWindow);
        },
        10000,
      );

      // Again after hiding it: the shortcut makes it visible too.
      await putOtherInFront();
      x(display, "xdotool", ["windowunmap", "--sync", String(main)]);
      x(display, "xdotool", ["key", "alt+space"]);
      await waitFor(
        "main visible and focused",
        () => focused(display) === main && /IsViewable/.test(tryX(display, "xwininfo", ["-id", String(main)])),
        10000,
      );
    } finally {
      other.kill("SIGKILL");
    }
  });
});
