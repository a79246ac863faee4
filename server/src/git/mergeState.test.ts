import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import type { GitSession } from "./gitSession";
import { indexKnownClean, vaultInConflict } from "./mergeState";

const repo = mkdtempSync(join(tmpdir(), "sv-merge-state-"));
const git = (...args: string[]) => execFileSync("git", args, { cwd: repo, encoding: "utf8" });
git("init", "-q", "-b", "main");
git("-c", "user.name=Me", "-c", "user.email=me@example.com", "commit", "-q", "--allow-empty", "-m", "start");
afterAll(() => rmSync(repo, { recursive: true, force: true }));

/** A session that answers reads with real git and counts them. */
function countingSession() {
  const reads: string[][] = [];
  const session = {
    read: async (args: string[]) => {
      reads.push(args);
      return git(...args);
    },
  } as unknown as GitSession;
  return { session, reads };
}

const blob = (text: string) => execFileSync("git", ["hash-object", "-w", "--stdin"], { cwd: repo, input: text, encoding: "utf8" }).trim();

describe("vaultInConflict", () => {
  it("asks git once, then not again while the index stays the same file", async () => {
    writeFileSync(join(repo, "a.md"), "a\n");
    git("add", "a.md");
    const { session, reads } = countingSession();
    expect(await vaultInConflict(repo, session)).toBe(false);
    expect(await vaultInConflict(repo, session)).toBe(false);
    expect(reads).toHaveLength(1);
    indexKnownClean(repo);
    expect(await vaultInConflict(repo, session)).toBe(false);
    expect(reads).toHaveLength(1);
  });

  it("sees conflicted entries another git brought in after the index was known clean", async () => {
    indexKnownClean(repo);
    // What a conflicted `git stash pop` leaves: the three stages of a file, and no merge marker.
    const [base, ours, theirs] = [blob("base\n"), blob("ours\n"), blob("theirs\n")];
    execFileSync("git", ["update-index", "--index-info"], {
      cwd: repo,
      input: `100644 ${base} 1\tb.md\n100644 ${ours} 2\tb.md\n100644 ${theirs} 3\tb.md\n`,
    });
    const { session, reads } = countingSession();
    expect(await vaultInConflict(repo, session)).toBe(true);
    expect(await vaultInConflict(repo, session)).toBe(true);
    expect(reads).toHaveLength(2);
  });

  it("sees a merge under way from its marker alone", async () => {
    const head = git("rev-parse", "HEAD").trim();
    writeFileSync(join(repo, ".git/MERGE_HEAD"), `${head}\n`);
    try {
      const { session, reads } = countingSession();
      expect(await vaultInConflict(repo, session)).toBe(true);
      expect(reads).toHaveLength(0);
    } finally {
      rmSync(join(repo, ".git/MERGE_HEAD"));
    }
  });
});
