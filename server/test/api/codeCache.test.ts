// sorvanta.cjs compiles the bundle beside it with V8's code cache, kept in the user's cache folder.
import { existsSync, readdirSync, readFileSync, statSync, writeFileSync, mkdirSync } from "node:fs";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { runCli } from "../helpers/runCli";
import { removeTempDirs, tempDir } from "../helpers/tempDirs";

afterAll(() => removeTempDirs());

const codeCaches = (cacheHome: string) => {
  const folder = join(cacheHome, "sorvanta");
  return existsSync(folder) ? readdirSync(folder).filter((name) => name.startsWith("code-")) : [];
};

async function helpWith(cacheHome: string) {
  const res = await runCli(["--help"], { env: { XDG_CACHE_HOME: cacheHome } });
  expect(res.stderr).toBe("");
  expect(res.code).toBe(0);
  expect(res.stdout).toMatch(/sorvanta/i);
}

describe("the code cache", () => {
  it("is written by the first command, used as it is by the next, and rewritten when damaged", async () => {
    const home = tempDir();
    mkdirSync(join(home, "sorvanta"));
    // A cache of an earlier bundle, which is of no more use.
    writeFileSync(join(home, "sorvanta", "code-0123456789abcdef-v0.0.0-x64.bin"), "old");
    await helpWith(home);
    const [name, ...others] = codeCaches(home);
    expect(others).toEqual([]);
    expect(name).toMatch(new RegExp(`^code-[0-9a-f]{16}-${process.version.replaceAll(".", "\\.")}-${process.arch}\\.bin$`));
    const file = join(home, "sorvanta", name);
    const first = readFileSync(file);
    expect(first.length).toBeGreaterThan(10_000);

    // Accepted by V8, so left as it is.
    const before = statSync(file).mtimeMs;
    await helpWith(home);
    expect(statSync(file).mtimeMs).toBe(before);

    // Damaged: the command still runs, from the text, and the cache is written again.
    writeFileSync(file, Buffer.alloc(first.length, 7));
    await helpWith(home);
    expect(readFileSync(file).equals(Buffer.alloc(first.length, 7))).toBe(false);
    expect(readFileSync(file).length).toBeGreaterThan(10_000);
  });

  it("cannot be written into a cache folder that is a file, and the command runs all the same", async () => {
    const home = join(tempDir(), "a-file");
    writeFileSync(home, "");
    await helpWith(home);
  });
});
