import { execFileSync, spawn } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { BackgroundCommits, retryDelay } from "./backgroundCommits";
import { GitQueue } from "./gitQueue";

const repo = mkdtempSync(join(tmpdir(), "sv-commits-"));
const git = (...args: string[]) => execFileSync("git", args, { cwd: repo, encoding: "utf8" });
git("init", "-q", "-b", "main");
git("config", "user.name", "Me");
git("config", "user.email", "me@example.com");
afterAll(() => rmSync(repo, { recursive: true, force: true }));

describe("background commits", () => {
  it("try again on their own after another git held the index, with no later write to set them off", async () => {
    const failed: string[] = [];
    let heardFailure: () => void = () => undefined;
    const failure = new Promise<void>((resolve) => (heardFailure = resolve));
    const commits = new BackgroundCommits(new GitQueue(repo), {
      delayMs: 20,
      log: (message) => {
        failed.push(message);
        heardFailure();
      },
    });

    // The person's git in a terminal holds the index while the commit comes due.
    writeFileSync(join(repo, ".git/index.lock"), "");
    const other = spawn("git", ["cat-file", "--batch"], { cwd: repo, stdio: ["pipe", "pipe", "ignore"] });
    other.stdin.write("HEAD\n");
    await new Promise((r) => other.stdout.once("data", r));
    writeFileSync(join(repo, "note.md"), "# a note\n");
    commits.scheduleCommit(["note.md"]);
    await failure;
    expect(failed[0]).toMatch(/index\.lock/);
    expect(commits.hasPending()).toBe(true);

    // It lets go; nothing else is written, and the note is committed anyway.
    other.stdin.end();
    await new Promise((r) => other.once("exit", r));
    rmSync(join(repo, ".git/index.lock"));
    const committed = () =>
      execFileSync("git", ["log", "--format=%s"], { cwd: repo, encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
    for (;;) {
      try {
        if (committed() !== "") break;
      } catch {
        // no commit yet
      }
      await new Promise((r) => setTimeout(r, 20));
    }
    expect(committed().trim().split("\n")).toHaveLength(1);
    expect(git("status", "--porcelain")).toBe("");
  });

  it.each([
    [1500, 1, 1500],
    [1500, 2, 3000],
    [1500, 7, 60_000],
    [20, 1, 500],
  ])("after a commit delay of %i ms and %i failures, the next try waits %i ms", (delay, failures, wait) => {
    expect(retryDelay(delay, failures)).toBe(wait);
  });
});
