import { chmodSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { lockFileFor, lockFolder, lockVault } from "./instanceLock";

const work = mkdtempSync(join(tmpdir(), "sorvanta-lock-test-"));
afterAll(() => rmSync(work, { recursive: true, force: true }));

describe("the vault lock", () => {
  it.each([
    ["the runtime folder", { XDG_RUNTIME_DIR: "/run/user/1000" }, "/run/user/1000/sorvanta"],
    ["a folder of the user's own when there is none", {}, join(tmpdir(), `sorvanta-${process.getuid?.()}`)],
    ["a folder of the user's own when it is not absolute", { XDG_RUNTIME_DIR: "run" }, join(tmpdir(), `sorvanta-${process.getuid?.()}`)],
  ])("lives in %s", (_case, env, folder) => {
    expect(lockFolder(env)).toBe(folder);
    expect(lockFileFor("/home/ada/Sorvanta", env)).toMatch(new RegExp(`^${folder}/vault-[0-9a-f]{16}\\.lock$`));
  });

  it("is one per vault: a second taker is refused with the holder's address, another vault is not", () => {
    const env = { XDG_RUNTIME_DIR: join(work, "runtime") };
    const lock = lockVault("/vaults/a", () => {}, env);
    expect(lock).not.toBeNull();
    lock!.recordAddress("http://127.0.0.1:4242/");
    expect(JSON.parse(readFileSync(lock!.path, "utf8"))).toEqual({ pid: process.pid, url: "http://127.0.0.1:4242/" });
    // flock belongs to the open file: a second open in this same process is a second taker.
    expect(() => lockVault("/vaults/a", () => {}, env)).toThrow(/already serving the vault \/vaults\/a at http:\/\/127\.0\.0\.1:4242\//);
    expect(lockVault("/vaults/b", () => {}, env)).not.toBeNull();
  });

  it("is not taken in a folder that others can write to; the server runs on without it", () => {
    const runtime = join(work, "shared");
    mkdirSync(join(runtime, "sorvanta"), { recursive: true });
    chmodSync(join(runtime, "sorvanta"), 0o777);
    const lines: string[] = [];
    expect(lockVault("/vaults/c", (line) => lines.push(line), { XDG_RUNTIME_DIR: runtime })).toBeNull();
    expect(lines.join("\n")).toMatch(/can be written by others/);
  });
});
