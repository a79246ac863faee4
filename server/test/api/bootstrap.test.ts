import { execFileSync } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startServer, type RunningServer } from "../helpers/startServer";
import { removeTempDirs, tempDir } from "../helpers/tempDirs";

interface Bootstrap {
  projects: string[];
  proposals: unknown[];
  sync: {
    remoteUrl: string;
    branch: string;
    ahead: number;
    behind: number;
    conflicts: string[];
    recentCommits: Array<{ hash: string; subject: string; author: string }>;
  };
  cwd: string;
  config: { llm?: { apiKey?: string; model?: string } };
  vault: string;
  queue: unknown[];
}

const SECRET = "sk-test-7f3a9c1e5b2d4f6a8c0e";
let s: RunningServer;
beforeAll(async () => {
  const configHome = tempDir("sorvanta-config-");
  mkdirSync(join(configHome, "sorvanta"), { recursive: true });
  writeFileSync(
    join(configHome, "sorvanta/config.json"),
    JSON.stringify({ llm: { enabled: true, baseUrl: "http://127.0.0.1:11434/v1", model: "qwen", apiKey: SECRET } }),
  );
  s = await startServer({ configHome });
});
afterAll(async () => {
  await s.stop();
  removeTempDirs();
});

describe("GET /api/bootstrap", () => {
  it("answers every field the UI reads, for a new vault made a git repository with inbox", async () => {
    const b = (await s.request<Bootstrap>("GET", "/api/bootstrap")).body;
    expect(b.projects).toEqual(["inbox"]);
    expect(b.proposals).toEqual([]);
    expect(b.queue).toEqual([]);
    expect(b.vault).toBe(s.vault);
    expect(typeof b.cwd).toBe("string");
    expect(b.sync).toMatchObject({ remoteUrl: "", branch: "main", ahead: 0, behind: 0, conflicts: [] });
    expect(b.sync.recentCommits[0]).toMatchObject({
      hash: expect.stringMatching(/^[0-9a-f]{7,}$/),
      subject: expect.any(String),
      author: expect.any(String),
    });
    expect(execFileSync("git", ["rev-parse", "--is-inside-work-tree"], { cwd: s.vault, encoding: "utf8" }).trim()).toBe("true");
  });

  it("shows the model settings with the API key masked", async () => {
    const res = await s.request<Bootstrap>("GET", "/api/bootstrap");
    expect(res.body.config.llm).toMatchObject({ model: "qwen", enabled: true });
    expect(res.body.config.llm?.apiKey).not.toBe("");
    expect(res.text).not.toContain(SECRET);
    expect(res.text).not.toContain(SECRET.slice(-6));
  });

  it("keeps the secret out of the vault, its git history and the logs", async () => {
    await s.request("POST", "/api/journal", { text: "a line to commit" });
    await expect
      .poll(() => execFileSync("git", ["log", "--oneline"], { cwd: s.vault, encoding: "utf8" }).split("\n").length, { timeout: 60_000 })
      .toBeGreaterThan(2);
    const grepVault = (() => {
      try {
        return execFileSync("grep", ["-r", "-l", SECRET, s.vault], { encoding: "utf8" });
      } catch {
        return "";
      }
    })();
    expect(grepVault).toBe("");
    expect(execFileSync("git", ["log", "--all", "-p"], { cwd: s.vault, encoding: "utf8" })).not.toContain(SECRET);
    expect(s.stderr()).not.toContain(SECRET);
  });

  it("reports ahead and behind against a remote branch", async () => {
    const remote = join(tempDir(), "remote.git");
    execFileSync("git", ["init", "-q", "--bare", remote]);
    execFileSync("git", ["remote", "add", "origin", remote], { cwd: s.vault });
    execFileSync("git", ["push", "-q", "-u", "origin", "main"], { cwd: s.vault });
    await s.request("POST", "/api/journal", { text: "ahead by one" });
    await expect
      .poll(async () => (await s.request<Bootstrap>("GET", "/api/bootstrap")).body.sync, { timeout: 60_000 })
      .toMatchObject({ remoteUrl: remote, ahead: 1, behind: 0 });
  });
});

describe("a vault left in conflict", () => {
  it("lists the conflicted path and commits no conflict markers in the background", async () => {
    const vault = join(tempDir(), "vault");
    const first = await startServer({ vault });
    await first.stop();
    const g = (...args: string[]) => execFileSync("git", args, { cwd: vault, encoding: "utf8" });
    const file = "projects/inbox/_index.md";
    g("checkout", "-q", "-b", "other");
    writeFileSync(join(vault, file), "# inbox\n\nother side\n");
    g("commit", "-q", "-am", "other side");
    g("checkout", "-q", "main");
    writeFileSync(join(vault, file), "# inbox\n\nthis side\n");
    g("commit", "-q", "-am", "this side");
    try {
      g("merge", "-q", "other");
    } catch {
      // the conflict is the point
    }
    const head = g("rev-parse", "HEAD");
    const s = await startServer({ vault, commitDelayMs: 0 });
    try {
      expect((await s.request<Bootstrap>("GET", "/api/bootstrap")).body.sync.conflicts).toEqual([file]);
      const held = "background commits wait";
      const heldBefore = s.stderr().split(held).length;
      await s.request("POST", "/api/journal", { text: "written during the conflict" });
      // The git queue took up the write and decided to hold it.
      await expect.poll(() => s.stderr().split(held).length, { timeout: 60_000 }).toBeGreaterThan(heldBefore);
      expect(g("rev-parse", "HEAD")).toBe(head);
      expect(g("ls-files", "-u")).not.toBe("");
    } finally {
      await s.stop();
    }
  });
});
