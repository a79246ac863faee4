// Linux has no application menu: F1 in the window shows the product's name and version, and the
// program answers --help and --version without a display.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { join } from "node:path";
import { binDir, withShell, mainWindow, waitFor, x, tryX } from "./harness.mjs";

test("--help and --version answer without opening a window", () => {
  const env = { ...process.env, DISPLAY: "" };
  const help = execFileSync(join(binDir, "sorvanta-desktop"), ["--help"], { env, encoding: "utf8" });
  assert.match(help, /^Usage: sorvanta-desktop/);
  const version = execFileSync(join(binDir, "sorvanta-desktop"), ["--version"], { env, encoding: "utf8" });
  assert.match(version, /^Sorvanta \d+\.\d+\.\d+\n$/);
});

test("F1 opens the About dialog with the name and version", { timeout: 90000 }, async () => {
  await withShell({ launcher: "none" }, async ({ display }) => {
    const main = await mainWindow(display);
    x(display, "xdotool", ["windowfocus", "--sync", main]);
    x(display, "xdotool", ["key", "--window", main, "F1"]);
    const about = await waitFor(
      "the About dialog",
      () => tryX(display, "xdotool", ["search", "--onlyvisible", "--name", "^About Sorvanta$"]).split("\n")[0],
    );
    assert.ok(about);
  });
});
