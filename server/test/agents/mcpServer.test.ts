import { execFileSync, spawn } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { serverBundlePath } from "../helpers/bundle";
import { subscribeEvents, type EventSubscription } from "../helpers/eventStream";
import { startMcpClient, type McpAgent } from "../helpers/mcpClient";
import { serverForFile } from "../helpers/startServer";

// The app runs on the vault while the agent's MCP server writes into it, as on a person's machine.
const app = serverForFile();
let agent: McpAgent;
let events: EventSubscription;

const git = (...args: string[]) => execFileSync("git", args, { cwd: app.vault, encoding: "utf8" });
const isJournal = (f: string) => /^journal\/\d{4}\/\d{4}-\d{2}-\d{2}\.md$/.test(f);

beforeAll(async () => {
  expect((await app.request("POST", "/api/projects/create", { name: "app" })).status).toBe(201);
  events = await subscribeEvents(app.port);
  agent = await startMcpClient(
    process.execPath,
    [serverBundlePath(), "mcp", "--project", "app", "--by", "claude-code", "--vault", app.vault],
    {
      XDG_CACHE_HOME: join(app.configHome, "cache"),
    },
  );
});
afterAll(async () => {
  events?.close();
  await agent?.close();
});

describe("sorvanta mcp, driven by the SDK's client over stdio", () => {
  it("introduces itself and lists every tool with its input schema", async () => {
    expect(agent.client.getServerVersion()?.name).toBe("sorvanta");
    const { tools } = await agent.client.listTools();
    const byName = Object.fromEntries(tools.map((t) => [t.name, t]));
    expect(Object.keys(byName).sort()).toEqual([
      "add_note",
      "log",
      "project_context",
      "propose_delete",
      "propose_edit",
      "read_document",
      "read_note",
      "search",
    ]);
    const props = (name: string) => byName[name].inputSchema.properties as Record<string, { maxLength?: number; enum?: string[] }>;
    expect(byName.log.inputSchema.required).toEqual(["text"]);
    expect(props("log").text.maxLength).toBe(500);
    expect(props("add_note").type.enum).toContain("decision");
    expect(byName.add_note.inputSchema.required).toEqual(["type", "title", "conclusion"]);
    expect(byName.propose_edit.inputSchema.required).toEqual(["path", "content", "reason"]);
    for (const t of tools) expect(t.description, t.name).toBeTruthy();
  });

  it("logs a journal line as the agent, committed under its name and seen by the running app", async () => {
    const seen = events.waitFor((files) => files.some(isJournal));
    const res = await agent.call("log", { text: "the cache key needs the locale", symbol: "💡" });
    expect(res.isError, res.text).toBe(false);
    expect(res.text).toMatch(/^- \d{2}:\d{2} 💡 \[app\] the cache key needs the locale — @claude-code$/u);
    const file = (await seen).files.find(isJournal)!;
    expect(readFileSync(join(app.vault, file), "utf8")).toContain(res.text);
    expect(git("log", "-1", "--format=%an", "--", file)).toBe("claude-code\n");
    const today = await app.request<{ journals: Array<{ raw: string }> }>("GET", "/api/today");
    expect(today.body.journals.map((j) => j.raw)).toContain(res.text);
  });

  it("writes, finds and reads notes, and marks a replaced note superseded", async () => {
    const first = await agent.call("add_note", {
      type: "decision",
      title: "Cache by locale",
      conclusion: "Key the render cache by locale",
      key_points: ["one entry per locale"],
      tags: ["cache"],
      commit: "abc1234",
    });
    expect(first.isError, first.text).toBe(false);
    const { id: oldId, relPath } = JSON.parse(first.text) as { id: string; relPath: string };
    expect(relPath).toBe(`projects/app/notes/${oldId}.md`);
    const note = await agent.call("read_note", { id: oldId });
    expect(note.text).toContain(`path: ${relPath}`);
    expect(note.text).toMatch(/\nby: claude-code\n[\s\S]*- one entry per locale/);
    expect(git("log", "-1", "--format=%an", "--", relPath)).toBe("claude-code\n");

    const second = await agent.call("add_note", {
      type: "decision",
      title: "Cache by locale and theme",
      conclusion: "The theme changes the render too",
      supersedes: oldId,
    });
    const { id: newId } = JSON.parse(second.text) as { id: string };
    expect((await agent.call("read_note", { id: oldId })).text).toMatch(/\nstatus: superseded\n/);

    const hits = JSON.parse((await agent.call("search", { query: "render cache", type: "decision", project: "app" })).text) as Array<{
      id: string;
      status: string;
    }>;
    expect(hits.map((h) => [h.id, h.status]).sort()).toEqual(
      [
        [newId, "active"],
        [oldId, "superseded"],
      ].sort(),
    );
    expect(JSON.parse((await agent.call("search", { query: "render cache", agent: "human" })).text)).toEqual([]);

    const brief = await agent.call("project_context", {});
    expect(brief.text).toContain('project "app"');
    expect(brief.text).toMatch(new RegExp(`## Newest decisions\\n- \\[\\[${newId}\\]\\] Cache by locale and theme`));
    expect(brief.text).toContain(`[[${oldId}]] Cache by locale → replaced by [[${newId}]]`);
  });

  it("proposes instead of editing: the person's document stays until approved", async () => {
    const path = "projects/app/_index.md";
    const before = readFileSync(join(app.vault, path), "utf8");
    const doc = await agent.call("read_document", { path });
    expect(doc.text).toBe(before);
    const edit = await agent.call("propose_edit", {
      path,
      content: `${before}\nStatus: cache reworked.\n`,
      reason: "record the cache work",
    });
    const del = await agent.call("propose_delete", { path, reason: "project finished" });
    expect([edit.isError, del.isError]).toEqual([false, false]);
    expect(readFileSync(join(app.vault, path), "utf8")).toBe(before);
    const ids = [edit, del].map((r) => (JSON.parse(r.text) as { id: string }).id);
    const bootstrap = await app.request<{ proposals: Array<{ id: string; author: string }> }>("GET", "/api/today");
    expect(bootstrap.body.proposals.filter((p) => ids.includes(p.id)).map((p) => p.author)).toEqual(["claude-code", "claude-code"]);
  });

  it.each([
    ["a line over 500 characters", "log", { text: "x".repeat(501) }, /text|500/i],
    ["a note of an unknown type", "add_note", { type: "rant", title: "t", conclusion: "c" }, /type/],
    [
      "six key points",
      "add_note",
      { type: "bug", title: "t", conclusion: "c", key_points: ["1", "2", "3", "4", "5", "6"] },
      /key_points|5/,
    ],
    ["a project the vault lacks", "log", { text: "ok", project: "nowhere" }, /There is no project "nowhere"/],
    ["a path out of the vault", "read_document", { path: "../outside.md" }, /not inside the vault/],
    ["an absolute path", "read_document", { path: "/etc/passwd" }, /not inside the vault/],
    ["the vault's git folder", "read_document", { path: ".git/config.md" }, /not inside the vault/],
    ["a file that is not markdown", "read_document", { path: ".gitignore" }, /not a markdown document/],
    ["a proposal out of the vault", "propose_edit", { path: "../../etc/x.md", content: "x", reason: "r" }, /not inside the vault/],
    ["an unknown note", "read_note", { id: "20990101-abcdef" }, /not found/],
    ["a malformed note id", "read_note", { id: "../x" }, /note id/],
  ])("refuses %s with a tool error carrying the hint, and keeps serving", async (_name, tool, args, hint) => {
    const res = await agent.call(tool, args);
    expect(res.isError).toBe(true);
    expect(res.text).toMatch(hint);
    expect((await agent.call("project_context", {})).isError).toBe(false);
  });

  it("writes nothing but protocol messages on standard output", () => {
    expect(agent.faults).toEqual([]);
    expect(agent.stderr()).toContain("mcp: serving vault");
  });
});

describe("sorvanta mcp when the client hangs up", () => {
  it("finishes and commits a call sent just before standard input closed", async () => {
    const lines = [
      {
        jsonrpc: "2.0",
        id: 1,
        method: "initialize",
        params: { protocolVersion: "2025-06-18", capabilities: {}, clientInfo: { name: "Cursor VSCode", version: "1" } },
      },
      { jsonrpc: "2.0", method: "notifications/initialized" },
      { jsonrpc: "2.0", id: 2, method: "tools/call", params: { name: "log", arguments: { text: "last words", project: "app" } } },
    ];
    const child = spawn(process.execPath, [serverBundlePath(), "mcp", "--vault", app.vault], {
      stdio: ["pipe", "pipe", "pipe"],
      env: { ...process.env, XDG_CACHE_HOME: join(app.configHome, "cache") },
    });
    let stdout = "";
    child.stdout.on("data", (d: Buffer) => (stdout += d.toString()));
    const exited = new Promise<number | null>((resolve) => child.on("exit", resolve));
    child.stdin.end(lines.map((l) => JSON.stringify(l)).join("\n") + "\n");
    expect(await exited).toBe(0);
    const answers = stdout
      .trim()
      .split("\n")
      .map((l) => JSON.parse(l) as { id: number; result: { content: Array<{ text: string }> } });
    // Without --by, the client's own name is the author.
    expect(answers.find((a) => a.id === 2)?.result.content[0].text).toMatch(/\[app\] last words — @cursor-vscode$/);
    expect(git("log", "-1", "--format=%an %s")).toMatch(/^cursor-vscode cursor-vscode: journal line in \d{4}-\d{2}-\d{2}\n$/);
  });
});
