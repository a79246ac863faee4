// The shortcut through the desktop's global-shortcuts portal, when the X server refuses the key
// grab (another application holds Alt+Space): a stand-in portal on the session's own bus.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { join } from "node:path";
import { withShell, mainWindow, waitFor, x, tryX, requests, helperDir, pingWindow, isAlive } from "./harness.mjs";
import { startPortal } from "./portal.mjs";

const focused = (display) => Number(tryX(display, "xdotool", ["getwindowfocus", "-f"]));
const keys = (install) => requests(install, "main").filter((r) => r.url.startsWith("/key?"));

// Another application's grab of Alt+Space, held until the test ends.
async function holdAltSpace(display) {
  const grab = spawn(join(helperDir, "x_grab_key"), [], { env: { ...process.env, DISPLAY: display }, stdio: ["pipe", "pipe", "ignore"] });
  let said = "";
  grab.stdout.on("data", (d) => (said += d));
  await waitFor(
    "the other grab of Alt+Space",
    () => said.includes("grabbed") || (grab.exitCode !== null && Promise.reject(new Error("grab refused"))),
  );
  return () => grab.kill("SIGKILL");
}

function inPortalSession(mode, portals) {
  return async (session) => {
    const releaseGrab = await holdAltSpace(session.display);
    const portal = await startPortal(session, mode);
    portals.push(portal);
    return () => {
      portal.stop();
      releaseGrab();
    };
  };
}

test(
  "X grab refused: Alt+Space is bound through the portal, its press brings main forward with the stroke, a look-alike from another sender does nothing",
  { timeout: 120000 },
  async () => {
    const portals = [];
    await withShell(
      { launcher: "standin", scenario: "announce", beforeShell: inPortalSession("accept", portals) },
      async ({ install, display }) => {
        const [portal] = portals;
        const bind = await portal.waitFor("BindShortcuts");
        const created = portal.seen("CreateSession");
        assert.equal(bind.sender, created.sender);
        assert.ok(bind.known_session, "bound in the session the portal made");
        assert.match(created.handle_token, /^[A-Za-z0-9_]+$/);
        assert.match(created.session_handle_token, /^[A-Za-z0-9_]+$/);
        assert.deepEqual(
          bind.shortcuts.map((s) => [s.id, s.preferred_trigger]),
          [["bring-to-front", "ALT+space"]],
        );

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

          // Sent before the real press, and routed by the bus before the press is sent.
          portal.send("spoof");
          await portal.waitFor("spoofed");
          portal.send("press");
          await waitFor("main focused", () => focused(display) === main, 15000);
          await waitFor("the page got Alt+Space", () => keys(install).length >= 1, 15000);
          // A second press is handled after everything before it; the look-alike added no stroke.
          portal.send("press");
          await waitFor("the second stroke", () => keys(install).length >= 2, 15000);
          pingWindow(display, main);
          assert.deepEqual(
            keys(install).map(
              (r) => new URL(r.url, "http://x").searchParams.get("code") + new URL(r.url, "http://x").searchParams.get("alt"),
            ),
            ["Spacetrue", "Spacetrue"],
          );
        } finally {
          other.kill("SIGKILL");
        }
      },
    );
  },
);

test(
  "X grab refused and the portal refused too: the app starts and runs on without the shortcut, silently",
  { timeout: 90000 },
  async () => {
    const portals = [];
    await withShell({ launcher: "none", beforeShell: inPortalSession("refuse", portals) }, async ({ display, shell }) => {
      await portals[0].waitFor("BindShortcuts");
      const window = await mainWindow(display);
      pingWindow(display, window);
      assert.ok(isAlive(shell.pid));
      assert.equal(shell.stderr(), "");
    });
  },
);
