import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import type { JournalEntry as Entry } from "../../src/journal/journalLine";
import { runCli } from "../helpers/runCli";
import { serverForFile } from "../helpers/startServer";

interface Today {
  date: string;
  journals: Entry[];
}

const s = serverForFile();

const today = async () => (await s.request<Today>("GET", "/api/today")).body;

describe("POST /api/journal", () => {
  it("appends a line to today's journal file and lists it in the Today record", async () => {
    const res = await s.request("POST", "/api/journal", { text: "  first thought  ", symbol: "💡", project: "inbox" });
    expect(res.status).toBe(201);
    const t = await today();
    const line = t.journals.find((j) => j.text === "first thought");
    expect(line).toMatchObject({ symbol: "💡", project: "inbox", author: "human", date: t.date });
    expect(line!.raw).toMatch(/^- \d{2}:\d{2} 💡 \[inbox\] first thought$/);
    const file = readFileSync(join(s.vault, "journal", t.date.slice(0, 4), `${t.date}.md`), "utf8");
    expect(file.split("\n")).toContain(line!.raw);
  });

  it.each([
    ["need to write the migration", "☐"],
    ["fixed the crash in the parser", "🐞"],
    ["decided to go with SQLite", "⚖️"],
    ["tried a smaller learning rate", "🧪"],
    ["修复了登录报错", "🐞"],
    ["决定采用新的方案", "⚖️"],
    ["待办：整理文档", "☐"],
    ["shipped and done", "✓"],
    ["coffee with the team", "·"],
  ])("picks the symbol for %j automatically", async (text, symbol) => {
    const res = await s.request("POST", "/api/journal", { text, project: "inbox" });
    expect(res.status).toBe(201);
    expect((await today()).journals.find((j) => j.text === text)?.symbol).toBe(symbol);
  });

  it("takes 140 characters and refuses 141 with a hint", async () => {
    expect((await s.request("POST", "/api/journal", { text: "x".repeat(140) })).status).toBe(201);
    const res = await s.request<{ error: string; hint: string }>("POST", "/api/journal", { text: "y".repeat(141) });
    expect(res.status).toBe(400);
    expect(res.body.hint).toMatch(/140/);
    expect((await today()).journals.some((j) => j.text.startsWith("yyy"))).toBe(false);
  });

  it.each([
    [{ text: "   " }, 400],
    [{ text: 42 }, 400],
    [{ text: "ok", project: "nope" }, 400],
    [{ text: "ok", project: "../etc" }, 400],
    [{ text: "ok", symbol: "X" }, 400],
  ])("refuses %j", async (body, status) => {
    const res = await s.request<{ error: string; hint: string }>("POST", "/api/journal", body);
    expect(res.status).toBe(status);
    expect(res.body.hint).toEqual(expect.any(String));
  });

  it("keeps a line with line breaks on one line", async () => {
    await s.request("POST", "/api/journal", { text: "one\ntwo" });
    expect((await today()).journals.some((j) => j.text === "one two")).toBe(true);
  });
});

describe("DELETE /api/journal", () => {
  it("removes exactly the line whose raw it is given, and 404s the second time", async () => {
    await s.request("POST", "/api/journal", { text: "twin", symbol: "·" });
    await s.request("POST", "/api/journal", { text: "keep me", symbol: "·" });
    const t = await today();
    const victim = t.journals.find((j) => j.text === "twin")!;
    const before = t.journals.length;
    const res = await s.request("DELETE", "/api/journal", { date: victim.date, raw: victim.raw });
    expect(res.status).toBe(200);
    const after = await today();
    expect(after.journals.length).toBe(before - 1);
    expect(after.journals.some((j) => j.text === "keep me")).toBe(true);
    expect((await s.request("DELETE", "/api/journal", { date: victim.date, raw: victim.raw })).status).toBe(404);
  });

  it.each([
    [{ date: "2020-01-01", raw: "- 10:00 · [inbox] nothing" }, 404],
    [{ date: "../../etc", raw: "x" }, 400],
    [{ raw: "x" }, 400],
  ])("answers %j with %i", async (body, status) => {
    expect((await s.request("DELETE", "/api/journal", body)).status).toBe(status);
  });
});

describe("to-do lines", () => {
  interface Todo {
    id: string;
    type: string;
    project: string;
    title: string;
    conclusion: string;
    status: string;
    by: string;
    bullets: string[];
    relPath: string;
  }
  interface TodayTodos {
    journals: Entry[];
    weekly: { openTodos: Todo[] };
  }
  const openTodoIds = async () => (await s.request<TodayTodos>("GET", "/api/today")).body.weekly.openTodos.map((n) => n.id);

  it.each([
    ["chosen ☐", { text: "book the venue", symbol: "☐" }],
    ["automatic ☐", { text: "todo: renew the certificate" }],
    ["automatic ☐ in Chinese", { text: "待办：整理发布说明" }],
  ])("a quick log with %s writes a linked to-do note that Open Todos lists and opens", async (_case, body) => {
    const res = await s.request<{ entry: Entry }>("POST", "/api/journal", { ...body, project: "inbox" });
    expect(res.status).toBe(201);
    const { entry } = res.body;
    expect(entry).toMatchObject({ symbol: "☐", text: body.text, author: "human", link: expect.stringMatching(/^\d{8}-[0-9a-f]{6}$/) });
    expect(entry.raw).toBe(`- ${entry.time} ☐ [inbox] ${body.text} [[${entry.link}]]`);

    const t = (await s.request<TodayTodos>("GET", "/api/today")).body;
    expect(t.journals.find((j) => j.raw === entry.raw)?.link).toBe(entry.link);
    expect(t.weekly.openTodos.find((n) => n.id === entry.link)).toMatchObject({ type: "todo", project: "inbox", title: body.text });
    const note = await s.request<Todo>("GET", `/api/notes/${entry.link}`);
    expect(note.status).toBe(200);
    expect(note.body).toMatchObject({ type: "todo", status: "active", by: "human", title: body.text });
  });

  it("a short to-do gets no made-up conclusion, and its document asks for none", async () => {
    const { body } = await s.request<{ entry: Entry }>("POST", "/api/journal", { text: "order new toner", symbol: "☐" });
    const note = (await s.request<Todo>("GET", `/api/notes/${body.entry.link}`)).body;
    expect(note).toMatchObject({ type: "todo", title: "order new toner", conclusion: "" });
    expect(readFileSync(join(s.vault, note.relPath), "utf8")).toMatch(/---\n# order new toner\n$/);
    const doc = await s.request<{ docLint: { ok: boolean } }>("GET", `/api/doc?path=${encodeURIComponent(note.relPath)}`);
    expect(doc.body.docLint).toMatchObject({ ok: true });
  });

  it("keeps a long to-do whole: the title is cut at a word, the line and a key point keep every word", async () => {
    const text = `call the landlord about ${"the broken radiator and ".repeat(4)}the window`;
    const { body } = await s.request<{ entry: Entry }>("POST", "/api/journal", { text, symbol: "☐" });
    expect(body.entry.text).toBe(text);
    const note = (await s.request<Todo>("GET", `/api/notes/${body.entry.link}`)).body;
    expect([...note.title].length).toBeLessThanOrEqual(60);
    expect(note.title).toMatch(/^call the landlord about the broken radiator .*\S…$/);
    expect(text.startsWith(note.title.slice(0, -1))).toBe(true);
    expect(note.conclusion.endsWith("…")).toBe(true);
    expect(note.bullets).toEqual([text]);
  });

  it("is closed by setting the note's status to done, and only by a valid status", async () => {
    const { body } = await s.request<{ entry: Entry }>("POST", "/api/journal", { text: "water the plants", symbol: "☐" });
    const id = body.entry.link!;
    expect(await openTodoIds()).toContain(id);
    for (const bad of [{ status: "closed" }, {}, { status: "done", reviewed: "yes" }]) {
      const res = await s.request<{ hint: string }>("PATCH", `/api/notes/${id}`, bad);
      expect(res.status, JSON.stringify(bad)).toBe(400);
      expect(res.body.hint).toEqual(expect.any(String));
    }
    expect(await openTodoIds()).toContain(id);
    expect((await s.request("PATCH", `/api/notes/${id}`, { status: "done" })).status).toBe(200);
    expect(await openTodoIds()).not.toContain(id);
    const note = (await s.request<Todo>("GET", `/api/notes/${id}`)).body;
    expect(readFileSync(join(s.vault, note.relPath), "utf8")).toMatch(/\nstatus: done\n/);
    // The line stays in the journal, still linking its note.
    expect((await today()).journals.some((j) => j.link === id)).toBe(true);
  });

  it("writes nothing when the line is refused", async () => {
    const before = await openTodoIds();
    expect((await s.request("POST", "/api/journal", { text: "todo: never", project: "nowhere" })).status).toBe(400);
    expect((await s.request("POST", "/api/journal", { text: `todo: ${"x".repeat(140)}` })).status).toBe(400);
    expect(await openTodoIds()).toEqual(before);
  });

  it("a line that already links a note stays a plain line", async () => {
    const { body } = await s.request<{ entry: Entry }>("POST", "/api/journal", { text: "book the venue", symbol: "☐" });
    const res = await runCli(["log", "need to confirm the caterer", "--link", body.entry.link!, "--vault", s.vault]);
    expect(res.code, res.stderr).toBe(0);
    expect(res.stdout.trim()).toMatch(new RegExp(`☐ \\[inbox\\] need to confirm the caterer \\[\\[${body.entry.link}\\]\\]$`, "u"));
    expect((await openTodoIds()).filter((id) => id === body.entry.link)).toHaveLength(1);
  });

  it("`sorvanta log` writes an agent's to-do that the app lists, and `sorvanta note done` closes it", async () => {
    const res = await runCli(["log", "need to rotate the API keys", "--by", "claude-code", "--vault", s.vault]);
    expect(res.code, res.stderr).toBe(0);
    const id = /\[\[(\d{8}-[0-9a-f]{6})\]\] — @claude-code$/u.exec(res.stdout.trim())?.[1];
    expect(id, res.stdout).toBeDefined();
    // The app learns of the command's files through its watcher.
    await expect.poll(openTodoIds, { timeout: 60_000 }).toContain(id);
    expect((await s.request<Todo>("GET", `/api/notes/${id}`)).body).toMatchObject({ type: "todo", by: "claude-code", status: "active" });

    const done = await runCli(["note", "done", id!, "--by", "claude-code", "--vault", s.vault]);
    expect(done.code, done.stderr).toBe(0);
    await expect.poll(openTodoIds, { timeout: 60_000 }).not.toContain(id);
    const unknown = await runCli(["note", "done", "20000101-000000", "--vault", s.vault]);
    expect(unknown.code).not.toBe(0);
    expect(unknown.stderr).toMatch(/no note 20000101-000000/);
  });
});
