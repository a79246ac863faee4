import { execFileSync, spawn } from "node:child_process";
import { existsSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { removeStaleIndexLock } from "./staleIndexLock";

const repo = mkdtempSync(join(tmpdir(), "sv-git-"));
execFileSync("git", ["init", "-q", repo]);
afterAll(() => rmSync(repo, { recursive: true, force: true }));

describe("removeStaleIndexLock", () => {
  it("keeps the lock while a git process works in the vault, and removes it once none does", async () => {
    const lock = join(repo, ".git/index.lock");
    writeFileSync(lock, "");
    // A git process that stays alive until its input closes.
    const git = spawn("git", ["cat-file", "--batch"], { cwd: repo, stdio: ["pipe", "pipe", "ignore"] });
    // Its first answer shows that it runs.
    git.stdin.write("HEAD\n");
    await new Promise((r) => git.stdout.once("data", r));
    try {
      expect(await removeStaleIndexLock(repo)).toBe(false);
      expect(existsSync(lock)).toBe(true);
    } finally {
      git.stdin.end();
      await new Promise((r) => git.once("exit", r));
    }
    expect(await removeStaleIndexLock(repo)).toBe(true);
    expect(existsSync(lock)).toBe(false);
  });

  it("does nothing without a lock", async () => {
    expect(await removeStaleIndexLock(repo)).toBe(false);
  });
});
