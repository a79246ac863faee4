import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { runCli } from "../helpers/runCli";
import { serverForFile } from "../helpers/startServer";

interface Note {
  id: string;
  relPath: string;
  file: string;
  type: string;
  project: string;
  title: string;
  conclusion: string;
  status: string;
  created: string;
  by: string;
  reviewed: boolean;
  bullets: string[];
  cue: string;
  hash: string;
}
interface Today {
  todayAgentNotes: Note[];
  journals: Array<{ link?: string; author: string; text: string }>;
  weekly: { openTodos: Note[]; recentNotes: Note[] };
}

const s = serverForFile();

const valid = {
  project: "inbox",
  type: "decision",
  title: "Use SQLite",
  conclusion: "Simpler to ship than Postgres",
  bullets: ["no server", "one file"],
  cue: "Why not Postgres?",
};

describe("POST /api/notes and GET /api/notes/{id}", () => {
  it("creates a note with front matter and body, and answers it by id", async () => {
    const res = await s.request<{ id: string }>("POST", "/api/notes", valid);
    expect(res.status).toBe(201);
    expect(res.body.id).toMatch(/^\d{8}-[0-9a-f]{6}$/);
    const note = (await s.request<Note>("GET", `/api/notes/${res.body.id}`)).body;
    expect(note).toMatchObject({
      id: res.body.id,
      type: "decision",
      project: "inbox",
      title: "Use SQLite",
      by: "human",
      status: "active",
      bullets: ["no server", "one file"],
      cue: "Why not Postgres?",
    });
    expect(note.relPath).toBe(`projects/inbox/notes/${res.body.id}.md`);
    expect(note.file).toBe(note.relPath);
    const text = readFileSync(join(s.vault, note.relPath), "utf8");
    expect(text).toMatch(new RegExp(`^---\\nid: ${res.body.id}\\ntype: decision\\nproject: inbox\\n`));
    expect(text).toContain("\n---\n# Use SQLite\n\nSimpler to ship than Postgres\n\n- no server\n- one file\n");
    expect(note.created).toMatch(/^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}[+-]\d{2}:\d{2}$/);
  });

  it("puts library notes under library/notes and links the note from today's journal", async () => {
    const res = await s.request<{ id: string }>("POST", "/api/notes", { ...valid, project: "library", title: "Library note" });
    expect(res.status).toBe(201);
    const note = (await s.request<Note>("GET", `/api/notes/${res.body.id}`)).body;
    expect(note.relPath).toBe(`library/notes/${res.body.id}.md`);
    const today = (await s.request<Today>("GET", "/api/today")).body;
    expect(today.journals.some((j) => j.link === res.body.id)).toBe(true);
  });

  it.each([
    ["unknown project", { project: "ghost" }],
    ["unknown type", { type: "rant" }],
    ["empty title", { title: "   " }],
    ["title of 61 characters", { title: "t".repeat(61) }],
    ["empty conclusion", { conclusion: "" }],
    ["conclusion of 121 characters", { conclusion: "c".repeat(121) }],
    ["six key points", { bullets: ["1", "2", "3", "4", "5", "6"] }],
    ["key points that are not a list", { bullets: "a" }],
  ])("refuses a note with %s", async (_name, change) => {
    const res = await s.request<{ error: string; hint: string }>("POST", "/api/notes", { ...valid, ...change });
    expect(res.status).toBe(400);
    expect(res.body.hint.length).toBeGreaterThan(5);
  });

  it("takes the limits exactly: 60-character title, 120-character conclusion, 5 points", async () => {
    const res = await s.request("POST", "/api/notes", {
      ...valid,
      title: "t".repeat(60),
      conclusion: "c".repeat(120),
      bullets: ["1", "2", "3", "4", "5"],
    });
    expect(res.status).toBe(201);
  });

  it("answers 404 for an unknown or malformed id", async () => {
    for (const id of ["20200101-000000", "nope", "..%2F..%2Fetc"]) {
      const res = await s.request<{ hint: string }>("GET", `/api/notes/${id}`);
      expect(res.status).toBe(404);
      expect(res.body.hint).toContain("not found");
    }
  });
});

describe("agent notes under review", () => {
  it("lists today's unreviewed agent note until it is kept, compressed or deleted", async () => {
    const cli = await runCli([
      "note",
      "add",
      "--vault",
      s.vault,
      "--type",
      "bug",
      "--title",
      "Flaky login",
      "--conclusion",
      "Token refresh races",
      "--point",
      "a",
      "--point",
      "b",
      "--point",
      "c",
      "--point",
      "d",
      "--by",
      "claude-code",
    ]);
    expect(cli.code, cli.stderr).toBe(0);
    const { id } = JSON.parse(cli.stdout) as { id: string };
    // The app learns of the command's files through its watcher.
    await expect
      .poll(async () => (await s.request<Today>("GET", "/api/today")).body.todayAgentNotes.map((n) => n.id), { timeout: 60_000 })
      .toContain(id);
    const listed = (await s.request<Today>("GET", "/api/today")).body.todayAgentNotes.find((n) => n.id === id)!;
    expect(listed).toMatchObject({
      by: "claude-code",
      type: "bug",
      project: "inbox",
      title: "Flaky login",
      conclusion: "Token refresh races",
    });

    expect((await s.request("PATCH", `/api/notes/${id}`, { reviewed: true })).status).toBe(200);
    expect((await s.request<Today>("GET", "/api/today")).body.todayAgentNotes.some((n) => n.id === id)).toBe(false);
    expect(readFileSync(join(s.vault, listed.relPath), "utf8")).toMatch(/\nreviewed: true\n/);
    expect((await s.request("PATCH", `/api/notes/${id}`, { reviewed: "yes" })).status).toBe(400);

    expect((await s.request("POST", `/api/notes/${id}/compress`, {})).status).toBe(200);
    expect((await s.request<Note>("GET", `/api/notes/${id}`)).body.bullets).toEqual(["a", "b", "c"]);
  });

  it("moves a deleted note to the trash, where it stays recoverable", async () => {
    const { body } = await s.request<{ id: string }>("POST", "/api/notes", { ...valid, title: "Doomed" });
    const note = (await s.request<Note>("GET", `/api/notes/${body.id}`)).body;
    const original = readFileSync(join(s.vault, note.relPath), "utf8");
    const res = await s.request<{ trashPath: string }>("DELETE", `/api/notes/${body.id}`);
    expect(res.status).toBe(200);
    expect(existsSync(join(s.vault, note.relPath))).toBe(false);
    expect(readFileSync(join(s.vault, res.body.trashPath), "utf8")).toBe(original);
    expect((await s.request("GET", `/api/notes/${body.id}`)).status).toBe(404);
    expect((await s.request("DELETE", `/api/notes/${body.id}`)).status).toBe(404);
  });

  it("keeps open to-dos and recent notes in the weekly lists", async () => {
    const { body } = await s.request<{ id: string }>("POST", "/api/notes", { ...valid, type: "todo", title: "Write the docs" });
    const weekly = (await s.request<Today>("GET", "/api/today")).body.weekly;
    expect(weekly.openTodos.map((n) => n.id)).toContain(body.id);
    expect(weekly.recentNotes.map((n) => n.id)).toContain(body.id);
  });
});
