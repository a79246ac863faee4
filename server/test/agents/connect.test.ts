import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, symlinkSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { describe, expect, it } from "vitest";
import { startMcpClient } from "../helpers/mcpClient";
import { serverForFile, startServer } from "../helpers/startServer";
import { tempDir } from "../helpers/tempDirs";

const app = serverForFile();

interface Answer {
  project: string;
  written: string[];
  warnings: string[];
}

const ALL_FILES = [
  "AGENTS.md",
  "CLAUDE.md",
  ".mcp.json",
  ".claude/settings.json",
  ".cursor/mcp.json",
  ".cursor/rules/sorvanta.mdc",
  ".codex/config.toml",
];

const connect = (repoDir: unknown, scope: unknown = "project") =>
  app.request<Answer & { hint: string }>("POST", "/api/agents/connect", { repoDir, scope });

/** A repository folder holding `files` (path → text). */
function repo(name: string, files: Record<string, string> = {}): string {
  const dir = join(tempDir("sorvanta-repo-"), name);
  mkdirSync(dir, { recursive: true });
  for (const [rel, text] of Object.entries(files)) {
    mkdirSync(dirname(join(dir, rel)), { recursive: true });
    writeFileSync(join(dir, rel), text);
  }
  return dir;
}

const read = (dir: string, rel: string) => readFileSync(join(dir, rel), "utf8");
interface McpFile {
  mcpServers: Record<string, { command: string; args: string[] }>;
  extra?: boolean;
}
interface HookGroup {
  matcher?: string;
  hooks: Array<{ type: string; command: string }>;
}
interface SettingsFile {
  permissions?: unknown;
  hooks: { SessionStart: HookGroup[]; Stop?: unknown };
}
const mcpJson = (dir: string, rel: string) => JSON.parse(read(dir, rel)) as McpFile;
const settingsJson = (dir: string) => JSON.parse(read(dir, ".claude/settings.json")) as SettingsFile;

describe("POST /api/agents/connect", () => {
  it("sets up a fresh repository so that its agents reach the vault's project", async () => {
    const dir = repo("shop-api");
    const res = await connect(dir);
    expect(res.status, res.text).toBe(200);
    expect(res.body).toEqual({ project: "shop-api", written: ALL_FILES, warnings: [] });
    expect(existsSync(join(app.vault, "projects/shop-api/_index.md"))).toBe(true);

    for (const rel of ["AGENTS.md", "CLAUDE.md", ".cursor/rules/sorvanta.mdc"]) {
      expect(read(dir, rel)).toMatch(/<!-- sorvanta:begin[\s\S]*project "shop-api"[\s\S]*propose_edit[\s\S]*<!-- sorvanta:end -->\n$/);
    }
    expect(read(dir, ".cursor/rules/sorvanta.mdc")).toMatch(/^---\ndescription: .+\nalwaysApply: true\n---\n/);
    const server = mcpJson(dir, ".mcp.json").mcpServers.sorvanta;
    expect(server.command.startsWith("/")).toBe(true);
    expect(server.args.slice(-7)).toEqual(["mcp", "--project", "shop-api", "--by", "claude-code", "--vault", app.vault]);
    expect(mcpJson(dir, ".cursor/mcp.json").mcpServers.sorvanta.args).toContain("cursor");
    expect(read(dir, ".codex/config.toml")).toMatch(/^\[mcp_servers\.sorvanta\]\ncommand = "\/.+"\nargs = \[.*"--by", "codex".*\]\n$/);

    // What a person checks: the agent's own server command answers with the project's brief...
    const env = { XDG_CACHE_HOME: join(app.configHome, "cache") };
    const agent = await startMcpClient(server.command, server.args, env);
    try {
      const brief = await agent.call("project_context", {});
      expect(brief.text).toContain('# Sorvanta vault — project "shop-api"');
      expect((await agent.call("log", { text: "connected and logging" })).text).toMatch(
        /\[shop-api\] connected and logging — @claude-code$/,
      );
      expect(
        (
          await agent.call("add_note", {
            type: "decision",
            title: "Orders API pages by cursor",
            conclusion: "Offsets skip rows under writes",
          })
        ).isError,
      ).toBe(false);
    } finally {
      await agent.close();
    }
    // ...and the session-start hook prints it for the agent to read.
    const hook = settingsJson(dir).hooks.SessionStart[0].hooks[0];
    expect(hook.type).toBe("command");
    const printed = execFileSync("/bin/sh", ["-c", hook.command], { cwd: dir, encoding: "utf8", env: { ...process.env, ...env } });
    expect(printed).toContain('project "shop-api"');
    expect(printed).toContain("Orders API pages by cursor — Offsets skip rows under writes");
  });

  it("merges into the person's own configuration and keeps every part of it", async () => {
    const claudeMd = "# Shop\n\nAlways run `make lint`.\n";
    const mcp = { mcpServers: { github: { command: "gh-mcp", args: ["--ro"] } }, extra: true };
    const settings = {
      permissions: { allow: ["Bash(make:*)"] },
      hooks: {
        SessionStart: [{ matcher: "startup", hooks: [{ type: "command", command: "echo hi" }] }],
        Stop: [{ hooks: [{ type: "command", command: "say done" }] }],
      },
    };
    const codex = '# mine\nmodel = "o3"\n\n[mcp_servers.docs]\ncommand = "docs-mcp"\n\n[profiles.deep]\nmodel_reasoning_effort = "high"\n';
    const cursor = '{\n\t"mcpServers": {\n\t\t"db": { "command": "db-mcp" }\n\t}\n}\n';
    const dir = repo("shop", {
      "CLAUDE.md": claudeMd,
      ".mcp.json": JSON.stringify(mcp),
      ".claude/settings.json": JSON.stringify(settings, null, 4),
      ".codex/config.toml": codex,
      ".cursor/mcp.json": cursor,
    });
    const res = await connect(dir);
    expect(res.body.written).toEqual(ALL_FILES);

    expect(read(dir, "CLAUDE.md").startsWith(`${claudeMd}\n<!-- sorvanta:begin`)).toBe(true);
    const mcpAfter = mcpJson(dir, ".mcp.json");
    expect(mcpAfter.mcpServers.github).toEqual(mcp.mcpServers.github);
    expect(mcpAfter.extra).toBe(true);
    expect(Object.keys(mcpAfter.mcpServers)).toEqual(["github", "sorvanta"]);
    const settingsAfter = settingsJson(dir);
    expect(settingsAfter.permissions).toEqual(settings.permissions);
    expect(settingsAfter.hooks.Stop).toEqual(settings.hooks.Stop);
    expect(settingsAfter.hooks.SessionStart[0]).toEqual(settings.hooks.SessionStart[0]);
    expect(settingsAfter.hooks.SessionStart[1].hooks[0].command).toMatch(/ context --project shop --vault /);
    expect(read(dir, ".claude/settings.json")).toMatch(/^\{\n {4}"permissions"/);
    expect(read(dir, ".codex/config.toml").startsWith(`${codex}\n[mcp_servers.sorvanta]\n`)).toBe(true);
    const cursorAfter = read(dir, ".cursor/mcp.json");
    expect(cursorAfter).toMatch(/^\{\n\t"mcpServers": \{\n\t\t"db": \{\n\t\t\t"command": "db-mcp"\n\t\t\},\n\t\t"sorvanta"/);

    // The person's later edits outside our parts survive a second connect, which changes nothing.
    writeFileSync(join(dir, "CLAUDE.md"), `${read(dir, "CLAUDE.md")}\nMore of my own rules.\n`);
    const before = Object.fromEntries(ALL_FILES.map((f) => [f, read(dir, f)]));
    const again = await connect(dir);
    expect(again.body).toEqual({ project: "shop", written: [], warnings: [] });
    for (const f of ALL_FILES) expect(read(dir, f), f).toBe(before[f]);
  });

  it("moves its own hook and server to a new command instead of adding a second one", async () => {
    const dir = repo("moved");
    await connect(dir);
    const old = (rel: string) => read(dir, rel).replaceAll(app.vault, "/old/vault");
    for (const rel of [".mcp.json", ".claude/settings.json", ".codex/config.toml", "AGENTS.md"]) writeFileSync(join(dir, rel), old(rel));
    const res = await connect(dir);
    expect(res.body.written).toEqual(["AGENTS.md", ".mcp.json", ".claude/settings.json", ".codex/config.toml"]);
    const hooks = settingsJson(dir).hooks.SessionStart;
    expect(hooks).toHaveLength(1);
    expect(read(dir, ".codex/config.toml").match(/\[mcp_servers\.sorvanta\]/g)).toHaveLength(1);
    for (const rel of [".mcp.json", ".claude/settings.json", ".codex/config.toml", "AGENTS.md"])
      expect(read(dir, rel)).not.toContain("/old/vault");
  });

  it("leaves a file it cannot parse alone, reports it, and writes the others", async () => {
    const broken = '{ "mcpServers": { "x": 1 }, }\n';
    const brokenToml = "[mcp_servers.docs\ncommand = 1\n";
    const dir = repo("broken", { ".mcp.json": broken, ".codex/config.toml": brokenToml, ".claude/settings.json": '{"hooks": []}' });
    const res = await connect(dir);
    expect(res.status).toBe(200);
    expect(read(dir, ".mcp.json")).toBe(broken);
    expect(read(dir, ".codex/config.toml")).toBe(brokenToml);
    expect(read(dir, ".claude/settings.json")).toBe('{"hooks": []}');
    expect(res.body.written).toEqual(["AGENTS.md", "CLAUDE.md", ".cursor/mcp.json", ".cursor/rules/sorvanta.mdc"]);
    expect(res.body.warnings).toEqual([
      expect.stringMatching(/^\.mcp\.json: it is not valid JSON .*left as it is/),
      expect.stringMatching(/^\.claude\/settings\.json: "hooks" is not an object; left as it is/),
      expect.stringMatching(/^\.codex\/config\.toml: it is not valid TOML \(line 1: .*\); left as it is/),
    ]);
  });

  it("never writes through a link that leaves the repository", async () => {
    const outside = tempDir("sorvanta-elsewhere-");
    const dir = repo("linked");
    symlinkSync(outside, join(dir, ".claude"));
    symlinkSync(join(app.vault, "projects"), join(dir, ".cursor"));
    const res = await connect(dir);
    expect(res.body.warnings).toEqual([
      expect.stringMatching(/^\.claude\/settings\.json: its path is refused \(path leads outside the vault\)/),
      expect.stringMatching(/^\.cursor\/mcp\.json: its path is refused/),
      expect.stringMatching(/^\.cursor\/rules\/sorvanta\.mdc: its path is refused/),
    ]);
    expect(existsSync(join(outside, "settings.json"))).toBe(false);
    expect(existsSync(join(app.vault, "projects/mcp.json"))).toBe(false);
  });

  it.each([
    ["no repoDir", undefined, 400, /absolute path of a code repository/],
    ["an empty repoDir", "  ", 400, /absolute path of a code repository/],
    ["a relative path", "src/my-app", 400, /relative path; enter the repository's absolute path/],
    ["a missing folder", "/nonexistent/sorvanta/repo", 404, /There is no folder at \/nonexistent\/sorvanta\/repo/],
    ["a file", "FILE", 400, /is a file; enter the repository's folder/],
    ["the vault itself", "VAULT", 403, /inside the Sorvanta vault/],
    ["a folder inside the vault", "VAULT/projects/inbox", 403, /inside the Sorvanta vault/],
    ["a link into the vault", "LINK", 403, /inside the Sorvanta vault/],
    ["a number", 42, 400, /absolute path of a code repository/],
  ])("refuses %s with a hint and writes nothing", async (_name, raw, status, hint) => {
    const base = tempDir("sorvanta-refused-");
    writeFileSync(join(base, "file.txt"), "x");
    symlinkSync(join(app.vault, "projects"), join(base, "link"));
    const repoDir =
      typeof raw === "string"
        ? raw.replace("FILE", join(base, "file.txt")).replace("VAULT", app.vault).replace("LINK", join(base, "link"))
        : raw;
    const res = await connect(repoDir);
    expect(res.status).toBe(status);
    expect(res.body.hint).toMatch(hint);
    expect(existsSync(join(app.vault, "AGENTS.md"))).toBe(false);
    expect(existsSync(join(app.vault, "projects/AGENTS.md"))).toBe(false);
  });

  it("refuses a scope other than the repository's own", async () => {
    const dir = repo("scoped");
    const res = await connect(dir, "user");
    expect(res.status).toBe(400);
    expect(res.body.hint).toMatch(/Only scope "project"/);
    expect(existsSync(join(dir, "AGENTS.md"))).toBe(false);
  });

  it("names the project after the folder in the vault's rules, reusing one that differs in case", async () => {
    expect((await app.request("POST", "/api/projects/create", { name: "Billing" })).status).toBe(201);
    expect((await connect(repo("billing"))).body.project).toBe("Billing");
    expect((await connect(repo("my app (v2)"))).body.project).toBe("my-app-v2");
    expect((await connect(repo("library"))).body.project).toBe("library-repo");
  });
});

describe("POST /api/agents/connect refuses what is no repository", () => {
  it("fails, naming each file, when it could write none of them", async () => {
    const dir = repo("all-blocked");
    for (const rel of ALL_FILES) mkdirSync(join(dir, rel), { recursive: true });
    const res = await connect(dir);
    expect(res.status).toBe(422);
    expect(res.body.hint).toMatch(/^None of the agent config files could be written/);
    for (const rel of ALL_FILES) expect(res.body.hint).toContain(`${rel}: it is not a file`);
  });

  it("answers an already connected repository as done, with nothing to write", async () => {
    const dir = repo("twice");
    expect((await connect(dir)).status).toBe(200);
    const again = await connect(dir);
    expect(again.status).toBe(200);
    expect(again.body).toMatchObject({ written: [], warnings: [] });
  });

  it("refuses the home folder and the file system's root, and says what a repository folder is", async () => {
    const home = tempDir("sorvanta-home-");
    const s = await startServer({ env: { HOME: home } });
    try {
      for (const dir of [home, "/"]) {
        const res = await s.request<{ hint: string }>("POST", "/api/agents/connect", { repoDir: dir, scope: "project" });
        expect(res.status, dir).toBe(403);
        expect(res.body.hint).toMatch(/A repository folder is the top folder of one code project/);
      }
      expect(existsSync(join(home, "AGENTS.md"))).toBe(false);
      expect(existsSync("/AGENTS.md")).toBe(false);
    } finally {
      await s.stop();
    }
  });
});
