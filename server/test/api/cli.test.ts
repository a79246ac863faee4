import { execFileSync } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { runCli } from "../helpers/runCli";
import { startServer } from "../helpers/startServer";
import { removeTempDirs, tempDir } from "../helpers/tempDirs";

afterAll(() => removeTempDirs());

const git = (vault: string, ...args: string[]) => execFileSync("git", args, { cwd: vault, encoding: "utf8" });

describe("agent commands without the app running", () => {
  it("create the vault from $SORVANTA_VAULT, write the journal and commit as the agent", async () => {
    const vault = join(tempDir(), "fresh");
    const res = await runCli(["log", "ran the migration", "--project", "inbox", "--symbol", "🧪", "--by", "claude"], {
      env: { SORVANTA_VAULT: vault },
    });
    expect(res.code, res.stderr).toBe(0);
    expect(res.stdout).toMatch(/^- \d{2}:\d{2} 🧪 \[inbox\] ran the migration — @claude\n$/u);
    expect(existsSync(join(vault, "projects/inbox/_index.md"))).toBe(true);
    expect(git(vault, "log", "-1", "--format=%an|%s")).toMatch(/^claude\|/);
    expect(git(vault, "status", "--porcelain")).toBe("");
  });

  it("note add writes a note with the agent as author, links it from the journal, and prints its id", async () => {
    const vault = join(tempDir(), "v");
    const res = await runCli([
      "note",
      "add",
      "--vault",
      vault,
      "--type",
      "decision",
      "--title",
      "Pin mermaid",
      "--conclusion",
      "Node 20 picks 11.x otherwise",
      "--point",
      "declare ^12.4",
      "--point",
      "checked in WebKit",
      "--tags",
      "deps,web",
      "--commit",
      "abc1234",
      "--by",
      "codex",
    ]);
    expect(res.code, res.stderr).toBe(0);
    const { id, relPath } = JSON.parse(res.stdout) as { id: string; relPath: string };
    const text = readFileSync(join(vault, relPath), "utf8");
    expect(text).toMatch(/\nby: codex\n/);
    expect(text).toMatch(/\nreviewed: false\n/);
    expect(text).toMatch(/\ncommit: abc1234\n/);
    expect(text).toContain("- declare ^12.4\n- checked in WebKit\n");
    const journal = git(vault, "show", "HEAD:" + git(vault, "ls-files", "journal").trim());
    expect(journal).toContain(`[[${id}]] — @codex`);
    expect(git(vault, "log", "-1", "--format=%an")).toBe("codex\n");
  });

  it("note add --supersedes marks the replaced note superseded, in the same commit", async () => {
    const vault = join(tempDir(), "v");
    const add = (...extra: string[]) =>
      runCli(["note", "add", "--vault", vault, "--type", "decision", "--conclusion", "c", "--by", "codex", ...extra]);
    const old = JSON.parse((await add("--title", "first")).stdout) as { id: string; relPath: string };
    const res = await add("--title", "second", "--supersedes", old.id);
    expect(res.code, res.stderr).toBe(0);
    expect(readFileSync(join(vault, old.relPath), "utf8")).toMatch(/\nstatus: superseded\n/);
    expect(git(vault, "show", "--name-only", "--format=%an", "HEAD").split("\n").filter(Boolean)).toEqual(
      expect.arrayContaining(["codex", old.relPath, JSON.parse(res.stdout).relPath]),
    );
    expect(git(vault, "status", "--porcelain")).toBe("");
  });

  it("note add --supersedes marks the older note superseded", async () => {
    const vault = join(tempDir(), "v");
    const add = async (...args: string[]) => {
      const res = await runCli(["note", "add", "--vault", vault, "--type", "decision", "--conclusion", "c", ...args]);
      expect(res.code, res.stderr).toBe(0);
      return JSON.parse(res.stdout) as { id: string; relPath: string };
    };
    const old = await add("--title", "Use SQLite", "--project", "library");
    await add("--title", "Use Postgres", "--supersedes", old.id);
    expect(readFileSync(join(vault, old.relPath), "utf8")).toMatch(/\nstatus: superseded\n/);
  });

  it.each([
    [["log"]],
    [["log", "x".repeat(501)]],
    [["log", "ok", "--project", "missing"]],
    [["log", "ok", "--by", "bad name!"]],
    [["log", "ok", "--colour", "red"]],
    [["note", "add", "--type", "rant", "--title", "t", "--conclusion", "c"]],
    [["note", "add", "--type", "bug", "--title", "t".repeat(61), "--conclusion", "c"]],
    [["note", "add", "--type", "bug", "--title", "t"]],
    [
      [
        "note",
        "add",
        "--type",
        "bug",
        "--title",
        "t",
        "--conclusion",
        "c",
        "--point",
        "1",
        "--point",
        "2",
        "--point",
        "3",
        "--point",
        "4",
        "--point",
        "5",
        "--point",
        "6",
      ],
    ],
    [["note", "remove"]],
    [["frobnicate"]],
    [["app", "--port", "http"]],
  ])("refuses %j with a message on stderr and a non-zero status", async (args) => {
    const res = await runCli([...args, "--vault", join(tempDir(), "v")]);
    expect(res.code).not.toBe(0);
    expect(res.stderr).toMatch(/^sorvanta: \S/);
    expect(res.stdout).toBe("");
  });

  it("--help lists every command", async () => {
    const res = await runCli(["--help"]);
    expect(res.code).toBe(0);
    for (const word of [
      "app --port",
      "log",
      "note add",
      "propose edit",
      "propose delete",
      "context [--project",
      "mcp [--project",
      "--vault",
    ])
      expect(res.stdout).toContain(word);
  });
});

describe("agent commands while the app runs", () => {
  it("commit under the agent's name although the app sees the change and commits at once", async () => {
    // Without a commit delay the app's watcher races the agent for every change it sees.
    const s = await startServer({ commitDelayMs: 0 });
    try {
      for (const text of ["first race", "second race", "third race"]) {
        const res = await runCli(["log", text, "--by", "codex", "--vault", s.vault]);
        expect(res.code, res.stderr).toBe(0);
        const journal = git(s.vault, "ls-files", "journal").trim();
        expect(git(s.vault, "log", "-1", "--format=%an", "-S", text, "--", journal)).toBe("codex\n");
      }
    } finally {
      await s.stop();
    }
  });
});

describe("sorvanta app", () => {
  it("prints exactly one announcement line on stdout and logs only on stderr", async () => {
    const s = await startServer();
    let stdout = "";
    s.child.stdout!.on("data", (d: Buffer) => (stdout += d.toString()));
    await s.request("POST", "/api/journal", { text: "something to log" });
    await s.request("GET", "/api/nothing");
    await s.stop();
    expect(s.url).toMatch(/^http:\/\/127\.0\.0\.1:\d+\/$/);
    expect(stdout).toBe("");
  });
});
