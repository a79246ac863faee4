// The output reader: every valid announcement moves the window; everything else is dropped.
import { test } from "node:test";
import assert from "node:assert/strict";
import { withShell, mainWindow, waitFor, requests } from "./harness.mjs";

const pings = (install, server) => requests(install, server).filter((r) => r.url === "/ping");

test("two announcements: the window ends on the second address", { timeout: 60000 }, async () => {
  await withShell({ launcher: "standin", scenario: "twice" }, async ({ install, display }) => {
    await mainWindow(display);
    await waitFor("the first page", () => requests(install, "first").some((r) => r.url === "/"), 30000);
    // Both pages ping at the same pace: a first page still shown would ping between these.
    await waitFor("the second page running", () => pings(install, "second").length >= 4, 30000);
    const second = pings(install, "second");
    const lateFirst = pings(install, "first").filter((r) => r.t > second[1].t);
    assert.deepEqual(lateFirst, [], "the first page is no longer shown");
  });
});

test("log lines and malformed announcements are ignored, the valid one is followed", { timeout: 60000 }, async () => {
  await withShell({ launcher: "standin", scenario: "malformed" }, async ({ install, display }) => {
    await mainWindow(display);
    // The good line comes last, so a followed trap line would have been requested before these.
    await waitFor("the good page running", () => pings(install, "good").length >= 2, 30000);
    assert.deepEqual(requests(install, "trap"), []);
  });
});
