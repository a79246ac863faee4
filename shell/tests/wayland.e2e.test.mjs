// One start on a real Wayland compositor: the window maps and shows the web UI, and the shortcut
// is bound through the desktop's portal (a stand-in on the session's bus); a press reaches the page.
import { test } from "node:test";
import assert from "node:assert/strict";
import { makeInstall, startShell, waitFor, requests, isAlive, serverPid } from "./harness.mjs";
import { startPortal } from "./portal.mjs";
import { hasWeston, startWayland } from "./wayland.mjs";

test(
  "on weston the window shows the server's page and Alt+Space is bound through the portal",
  { timeout: 120000, skip: !hasWeston() && "weston is not installed" },
  async () => {
    const install = makeInstall({ launcher: "standin", scenario: "announce" });
    const session = await startWayland();
    const portal = await startPortal(session);
    const shell = startShell(install, "", session.env);
    try {
      const bind = await portal.waitFor("BindShortcuts", 45000);
      assert.deepEqual(
        bind.shortcuts.map((s) => s.preferred_trigger),
        ["ALT+space"],
      );
      // Painted: the page's second animation frame runs only in a shown, drawing view.
      await waitFor("the server's page painted", () => requests(install, "main").some((r) => r.url === "/frame"), 45000);
      // The stand-in page's background (#223344) fills most of the 1600x1000 screen.
      await waitFor("the page on the screen", () => session.screenShare("#223344") > 0.4, 30000, 500);

      portal.send("press");
      await waitFor(
        "the page got Alt+Space",
        () => requests(install, "main").some((r) => r.url.startsWith("/key?code=Space&alt=true")),
        15000,
      );
      assert.ok(isAlive(shell.pid));
    } catch (error) {
      error.message += `\nshell stderr: ${shell.stderr()}\n${session.describe()}`;
      throw error;
    } finally {
      const server = serverPid(install);
      shell.process.kill("SIGKILL");
      await shell.exited;
      // The server goes with its shell (parent-death signal), here as on X11.
      if (server) await waitFor("the server to be gone", () => !isAlive(server), 30000);
      portal.stop();
      session.stop();
      install.remove();
    }
  },
);
