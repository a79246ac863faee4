import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import type { JournalEntry as Entry } from "../../src/journal/journalLine";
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
