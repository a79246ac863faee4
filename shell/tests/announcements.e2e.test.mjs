// The output reader: every valid announcement moves the window; everything else is dropped.
import { test } from "node:test";
import assert from "node:assert/strict";
import { withShell, mainWindow, waitFor, requests, sleep } from "./harness.mjs";

test("two announcements: the window ends on the second address", { timeout: 60000 }, async () => {
  await withShell({ launcher: "standin", scenario: "twice" }, async ({ install, display }) => {
    await mainWindow(display);
    await waitFor("the first page", () => requests(install, "first").some((r) => r.url === "/"), 30000);
    await waitFor("the second page running", () => requests(install, "second").some((r) => r.url === "/ping"), 30000);
    const switched = Date.now();
    await sleep(1000);
    const latePings = requests(install, "first").filter((r) => r.url === "/ping" && r.t > switched + 300);
    assert.equal(latePings.length, 0, "the first page is no longer shown");
    assert.ok(requests(install, "second").filter((r) => r.url === "/ping" && r.t > switched).length > 2);
  });
});

test("log lines and malformed announcements are ignored, the valid one is followed", { timeout: 60000 }, async () => {
  await withShell({ launcher: "standin", scenario: "malformed" }, async ({ install, display }) => {
    await mainWindow(display);
    await waitFor("the good page running", () => requests(install, "good").some((r) => r.url === "/ping"), 30000);
    await sleep(500);
    assert.deepEqual(requests(install, "trap"), []);
  });
});
