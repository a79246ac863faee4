import { execFileSync } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { beforeAll, describe, expect, it } from "vitest";
import { countWords } from "../../src/brief/projectBrief";
import { serverBundlePath } from "../helpers/bundle";
import { startMcpClient, type McpAgent } from "../helpers/mcpClient";
import { runCli } from "../helpers/runCli";
import { serverForFile } from "../helpers/startServer";
import { tempDir } from "../helpers/tempDirs";

// A real code repository connected to the vault: notes name its files, the code moves on, and the
// brief, search and Today say which notes may be stale.
const app = serverForFile();
const repo = join(tempDir("sorvanta-code-"), "engine");
const git = (...args: string[]) =>
  execFileSync("git", ["-c", "user.name=Dev", "-c", "user.email=dev@example.com", ...args], { cwd: repo, encoding: "utf8" }).trim();
const write = (rel: string, text: string) => {
  mkdirSync(join(repo, rel, ".."), { recursive: true });
  writeFileSync(join(repo, rel), text);
};
const cli = async (...args: string[]) => {
  const res = await runCli([...args, "--vault", app.vault]);
  expect(res.code, res.stderr).toBe(0);
  return res.stdout;
};
const mcp = (by: string): Promise<McpAgent> =>
  startMcpClient(process.execPath, [serverBundlePath(), "mcp", "--project", "engine", "--by", by, "--vault", app.vault]);

let start = "";
const ids: Record<string, string> = {};

beforeAll(async () => {
  mkdirSync(repo, { recursive: true });
  git("init", "-q", "-b", "main");
  for (const f of ["src/old.ts", "src/hot.ts", "src/calm.ts"]) write(f, `// ${f}\n`);
  git("add", "-A");
  git("commit", "-q", "-m", "start");
  start = git("rev-parse", "HEAD");
  const connected = await app.request<{ project: string }>("POST", "/api/agents/connect", { repoDir: repo, scope: "project" });
  expect(connected.body.project).toBe("engine");
  for (const [key, path] of [
    ["old", "src/old.ts"],
    ["hot", "src/hot.ts"],
    ["calm", "src/calm.ts"],
    ["folder", "src"],
  ]) {
    const out = await cli(
      "note",
      "add",
      "--project",
      "engine",
      "--by",
      "codex",
      "--type",
      "til",
      "--title",
      `About ${path} (${key})`,
      "--conclusion",
      `How ${key} works`,
      "--commit",
      start,
      "--path",
      path,
    );
    ids[key] = (JSON.parse(out) as { id: string }).id;
  }
  // The code moves on: one file removed, one changed in six commits, one in a single commit.
  git("rm", "-q", "src/old.ts");
  git("commit", "-q", "-m", "drop old");
  for (let i = 1; i <= 6; i++) {
    write("src/hot.ts", `// hot v${i}\n`);
    git("commit", "-q", "-am", `hot ${i}`);
  }
  write("src/calm.ts", "// calm v2\n");
  git("commit", "-q", "-am", "calm");
});

describe("notes that may be stale", () => {
  it("the session brief marks a deleted path and a heavily changed one, and says why", async () => {
    const brief = await cli("context", "--project", "engine");
    const section = brief.split("\n## ").find((s) => s.startsWith("May be stale"))!;
    expect(section).toBeTruthy();
    expect(section).toContain(`[[${ids.old}]] About src/old.ts (old): src/old.ts no longer exists at HEAD`);
    expect(section).toContain(`[[${ids.hot}]] About src/hot.ts (hot): src/hot.ts changed in 6 commits since commit ${start.slice(0, 7)}`);
    expect(section).not.toContain(ids.calm);
    // A folder counts its files' commits: 1 + 6 + 1 is past the limit too.
    expect(section).toContain(`[[${ids.folder}]]`);
  });

  it("search marks its hits, and Today's freshness list names the notes until the person confirms one", async () => {
    const agent = await mcp("claude-code");
    try {
      const res = await agent.call("search", { query: "about src", project: "engine" });
      expect(res.isError, res.text).toBe(false);
      const hits = JSON.parse(res.text) as Array<{ id: string; paths?: string[]; may_be_stale?: string[] }>;
      const byId = new Map(hits.map((h) => [h.id, h]));
      expect(byId.get(ids.old)?.may_be_stale).toEqual(["src/old.ts no longer exists at HEAD"]);
      expect(byId.get(ids.hot)?.may_be_stale?.[0]).toMatch(/^src\/hot\.ts changed in 6 commits/);
      expect(byId.get(ids.calm)?.paths).toEqual(["src/calm.ts"]);
      expect(byId.get(ids.calm)?.may_be_stale).toBeUndefined();
    } finally {
      await agent.close();
    }
    type Item = { docPath: string; reason: string };
    const fresh = async () => (await app.request<{ docFreshness: Item[] }>("GET", "/api/today")).body.docFreshness;
    const stalePaths = (await fresh()).filter((i) => i.reason.startsWith("May be stale")).map((i) => i.docPath);
    expect(stalePaths.sort()).toEqual([ids.old, ids.hot, ids.folder].map((id) => `projects/engine/notes/${id}.md`).sort());
    expect((await app.request("POST", "/api/docs/confirm-fresh", { path: `projects/engine/notes/${ids.old}.md` })).status).toBe(200);
    // The confirmation is for this version of the note; the list is computed again on the next minute or change.
    await app.request("POST", "/api/journal", { text: "checked the old notes", project: "engine" });
    await expect.poll(async () => (await fresh()).some((i) => i.docPath.endsWith(`${ids.old}.md`)), { timeout: 20_000 }).toBe(false);
  });
});

describe("the paths a note names", () => {
  it.each([
    ["../outside.ts", /not a path inside the repository/],
    ["/etc/passwd", /not a path inside the repository/],
    ["src/../../x", /not a path inside the repository/],
  ])("note add --path %j is refused with a hint", async (path, hint) => {
    const res = await runCli(["note", "add", "--vault", app.vault, "--type", "til", "--title", "t", "--conclusion", "c", "--path", path]);
    expect(res.code).not.toBe(0);
    expect(res.stderr).toMatch(hint);
  });

  it("keeps ./ and trailing slashes out, and each path once", async () => {
    const out = await cli(
      "note",
      "add",
      "--project",
      "engine",
      "--type",
      "til",
      "--title",
      "Paths",
      "--conclusion",
      "c",
      "--path",
      "./src/",
      "--path",
      "src",
    );
    const { relPath } = JSON.parse(out) as { relPath: string };
    const agent = await mcp("claude-code");
    try {
      const read = await agent.call("read_note", { id: relPath.slice(-18, -3) });
      expect(read.text).toMatch(/\npaths:\n {2}- src\n/);
    } finally {
      await agent.close();
    }
  });
});

describe("add_note of a decision like an active one", () => {
  it("answers the earlier decision's id and a hint to supersede it, and writes once it supersedes", async () => {
    const agent = await mcp("claude-code");
    try {
      const first = await agent.call("add_note", {
        type: "decision",
        title: "Render with the GPU path",
        conclusion: "The GPU path renders maps faster",
      });
      expect(first.isError, first.text).toBe(false);
      const { id } = JSON.parse(first.text) as { id: string };
      const twin = await agent.call("add_note", {
        type: "decision",
        title: "Render with the GPU path",
        conclusion: "The GPU path renders maps faster now",
      });
      expect(twin.isError).toBe(true);
      expect(twin.text).toContain(id);
      expect(twin.text).toContain(`supersedes: "${id}"`);
      const replaced = await agent.call("add_note", {
        type: "decision",
        title: "Render with the GPU path",
        conclusion: "The GPU path renders maps faster now",
        supersedes: id,
      });
      expect(replaced.isError, replaced.text).toBe(false);
      // Another kind of note is no decision and goes through.
      expect(
        (await agent.call("add_note", { type: "til", title: "Render with the GPU path", conclusion: "The GPU path renders maps faster" }))
          .isError,
      ).toBe(false);
    } finally {
      await agent.close();
    }
  });
});

describe("the brief to a budget, with what others wrote since the agent's last session first", () => {
  it("keeps to the word budget and leads with others' notes and lines since this agent's last session", async () => {
    const first = await mcp("gemini");
    expect((await first.call("log", { text: "profiled the tile cache" })).isError).toBe(false);
    await first.close();
    // Meanwhile the person and another agent write.
    const human = await app.request<{ id: string }>("POST", "/api/notes", {
      project: "engine",
      type: "decision",
      title: "Tiles are cached per zoom level",
      conclusion: "One cache per zoom keeps eviction simple",
    });
    expect(human.status).toBe(201);
    await cli("log", "--project", "engine", "--by", "codex", "tile eviction tested under load");

    const second = await mcp("gemini");
    try {
      const brief = (await second.call("project_context", {})).text;
      const sections = brief.split("\n## ");
      expect(sections[1]).toMatch(/^Since your last session \(.+\) others wrote/);
      expect(sections[1]).toContain(`[[${human.body.id}]] decision: Tiles are cached per zoom level (by human)`);
      expect(sections[1]).toContain("tile eviction tested under load (@codex)");
      expect(sections[1]).not.toContain("profiled the tile cache");
      for (const words of [60, 120]) {
        const short = (await second.call("project_context", { words })).text;
        expect(countWords(short), short).toBeLessThanOrEqual(words);
        expect(short).toContain("Since your last session");
      }
      expect((await second.call("project_context", { words: 10 })).isError).toBe(true);
    } finally {
      await second.close();
    }
    // The command line's brief, as the session-start hook runs it, also keeps to --words.
    const cliBrief = await cli("context", "--project", "engine", "--words", "80", "--by", "gemini");
    expect(countWords(cliBrief)).toBeLessThanOrEqual(80);
    expect(cliBrief).toContain("Since your last session");
    const refused = await runCli(["context", "--vault", app.vault, "--words", "ten"]);
    expect(refused.code).not.toBe(0);
    expect(refused.stderr).toMatch(/word budget/);
  });
});
