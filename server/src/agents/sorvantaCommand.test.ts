import { execFileSync } from "node:child_process";
import { chmodSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { shellWord, sorvantaCommand } from "./sorvantaCommand";

const root = mkdtempSync(join(tmpdir(), "sorvanta-launcher-"));
afterAll(() => rmSync(root, { recursive: true, force: true }));

/** Lays out `files` under a fresh folder; entries ending in "*" are made executable. */
function layout(name: string, files: string[]): string {
  const base = join(root, name);
  for (const f of files) {
    const path = join(base, f.replace(/\*$/, ""));
    mkdirSync(join(path, ".."), { recursive: true });
    writeFileSync(path, "");
    if (f.endsWith("*")) chmodSync(path, 0o755);
  }
  return base;
}

describe("sorvantaCommand", () => {
  it.each([
    [
      "the launcher beside an installed resources/ folder",
      "install",
      ["sorvanta*", "resources/sorvanta.cjs"],
      "resources/sorvanta.cjs",
      "sorvanta",
      [],
    ],
    [
      "a macOS bundle's launcher",
      "bundle",
      ["Contents/MacOS/sorvanta*", "Contents/Resources/sorvanta.cjs"],
      "Contents/Resources/sorvanta.cjs",
      "Contents/MacOS/sorvanta",
      [],
    ],
    [
      "node on the script when the launcher is not executable",
      "noexec",
      ["sorvanta", "resources/sorvanta.cjs"],
      "resources/sorvanta.cjs",
      null,
      ["resources/sorvanta.cjs"],
    ],
    [
      "node on the script in a development tree",
      "dev",
      ["dist/server/sorvanta.cjs", "dist/sorvanta*"],
      "dist/server/sorvanta.cjs",
      null,
      ["dist/server/sorvanta.cjs"],
    ],
  ])("names %s", (_name, dir, files, script, launcher, args) => {
    const base = layout(dir, files);
    const got = sorvantaCommand(join(base, script), "/opt/node/bin/node");
    expect(got).toEqual({ command: launcher ? join(base, launcher) : "/opt/node/bin/node", args: args.map((a) => join(base, a)) });
  });

  it.each([
    ["/usr/lib/sorvanta/sorvanta", "/usr/lib/sorvanta/sorvanta"],
    ["/Users/Jo Doe/Sorvanta", "'/Users/Jo Doe/Sorvanta'"],
    ["it's", "'it'\\''s'"],
    ["$(rm -rf ~)", "'$(rm -rf ~)'"],
  ])("quotes %s for the shell as %s", (word, quoted) => {
    expect(shellWord(word)).toBe(quoted);
    expect(execFileSync("/bin/sh", ["-c", `printf %s ${quoted}`], { encoding: "utf8" })).toBe(word);
  });
});
