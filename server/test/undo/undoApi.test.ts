// Undo through the real server on a temp vault: each undoable action answers with a record, and
// POST /api/undo puts exactly the earlier bytes back, or refuses with 409 when a file changed since.
import type { UndoRecord } from "@sorvanta/contract/undoRecords";
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync, rmSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it, vi } from "vitest";
import { serverForFile } from "../helpers/startServer";
import { writeVaultFile } from "../helpers/noteFiles";

const s = serverForFile();

interface Hint {
  error: string;
  hint: string;
}
interface Today {
  date: string;
  journals: Array<{ raw: string; date: string; text: string }>;
}

const read = (rel: string) => readFileSync(join(s.vault, rel));
const git = (...args: string[]) => execFileSync("git", args, { cwd: s.vault, encoding: "utf8" });

async function newNote(title: string, bullets: string[] = []) {
  const res = await s.request<{ id: string; relPath: string }>("POST", "/api/notes", {
    type: "decision",
    title,
    conclusion: `${title}, decided`,
    bullets,
  });
  expect(res.status).toBe(201);
  return res.body;
}

const undo = (record: UndoRecord | undefined) => s.request<{ restored: string[] } & Hint>("POST", "/api/undo", { undo: record });

describe("undo of a deleted note", () => {
  it("puts the very bytes back, and refuses a second undo once the note is there again", async () => {
    const note = await newNote("Undo puts notes back");
    const before = read(note.relPath);
    const deleted = await s.request<{ trashPath: string; undo: UndoRecord }>("DELETE", `/api/notes/${note.id}`);
    expect(deleted.status).toBe(200);
    expect(existsSync(join(s.vault, note.relPath))).toBe(false);

    const done = await undo(deleted.body.undo);
    expect(done.status).toBe(200);
    expect(done.body.restored).toEqual([note.relPath]);
    expect(read(note.relPath).equals(before)).toBe(true);
    expect(existsSync(join(s.vault, deleted.body.trashPath))).toBe(false);
    expect((await s.request("GET", `/api/notes/${note.id}`)).status).toBe(200);

    const again = await undo(deleted.body.undo);
    expect(again.status).toBe(409);
    expect(again.body.hint).toContain(note.relPath);
  });
});

describe("undo of a deleted journal line", () => {
  async function logAndDelete(texts: string[], deleteText: string) {
    for (const text of texts) expect((await s.request("POST", "/api/journal", { text, symbol: "·" })).status).toBe(201);
    const today = (await s.request<Today>("GET", "/api/today")).body;
    const line = today.journals.find((j) => j.text === deleteText)!;
    const rel = `journal/${today.date.slice(0, 4)}/${today.date}.md`;
    const before = read(rel);
    const res = await s.request<{ undo: UndoRecord }>("DELETE", "/api/journal", { date: line.date, raw: line.raw });
    expect(res.status).toBe(200);
    return { rel, before, line, record: res.body.undo };
  }

  it("puts the line back where it was, keeping lines appended since", async () => {
    const { rel, before, record } = await logAndDelete(["line one", "line two", "line three"], "line two");
    expect((await s.request("POST", "/api/journal", { text: "appended after the delete", symbol: "·" })).status).toBe(201);
    expect((await undo(record)).status).toBe(200);
    const now = read(rel);
    expect(now.subarray(0, before.length).equals(before)).toBe(true);
    expect(now.subarray(before.length).toString("utf8")).toMatch(/^- \d{2}:\d{2} · \[inbox\] appended after the delete\n$/);
  });

  it("refuses when the journal was changed otherwise since, and leaves it as it is", async () => {
    const { rel, record } = await logAndDelete(["keep me", "delete me", "delete me later"], "delete me");
    const today = (await s.request<Today>("GET", "/api/today")).body;
    const other = today.journals.find((j) => j.text === "delete me later")!;
    expect((await s.request("DELETE", "/api/journal", { date: other.date, raw: other.raw })).status).toBe(200);
    const after = read(rel);
    const res = await undo(record);
    expect(res.status).toBe(409);
    expect(res.body.hint).toContain(rel);
    expect(read(rel).equals(after)).toBe(true);
  });
});

describe("undo of a merge", () => {
  it("puts both notes back byte for byte", async () => {
    const keep = await newNote("Merge keeps this one", ["shared point"]);
    const drop = await newNote("Merge drops this one", ["extra point"]);
    const [keepBytes, dropBytes] = [read(keep.relPath), read(drop.relPath)];
    const merged = await s.request<{ undo: UndoRecord }>("POST", "/api/cleanup/merge", { keepId: keep.id, dropId: drop.id });
    expect(merged.status).toBe(200);
    expect(read(keep.relPath).toString()).toContain("- extra point");

    expect((await undo(merged.body.undo)).status).toBe(200);
    expect(read(keep.relPath).equals(keepBytes)).toBe(true);
    expect(read(drop.relPath).equals(dropBytes)).toBe(true);
    expect((await s.request<{ id: string }>("GET", `/api/notes/${drop.id}`)).body.id).toBe(drop.id);
  });

  it("refuses when the kept note was saved since, and overwrites nothing", async () => {
    const keep = await newNote("Merge then edit, kept", ["one"]);
    const drop = await newNote("Merge then edit, dropped", ["two"]);
    const merged = await s.request<{ undo: UndoRecord }>("POST", "/api/cleanup/merge", { keepId: keep.id, dropId: drop.id });
    const doc = await s.request<{ hash: string; content: string }>("GET", `/api/doc?path=${encodeURIComponent(keep.relPath)}`);
    const edited = doc.body.content + "\nA later edit.\n";
    const saved = await s.request<{ conflict: boolean }>("PUT", "/api/doc", {
      path: keep.relPath,
      content: edited,
      baseHash: doc.body.hash,
    });
    expect(saved.body.conflict).toBe(false);

    const res = await undo(merged.body.undo);
    expect(res.status).toBe(409);
    expect(res.body.hint).toContain(keep.relPath);
    expect(read(keep.relPath).toString()).toBe(edited);
    expect(existsSync(join(s.vault, drop.relPath))).toBe(false);
  });
});

describe("undo of the orphan clean-up", () => {
  it("moves every image back", async () => {
    const png = Buffer.from("89504e470d0a1a0a", "hex");
    const paths = ["projects/inbox/assets/orphan-a.png", "projects/inbox/assets/orphan-b.png"];
    for (const rel of paths) writeVaultFile(s.vault, rel, png);
    const cleaned = await s.request<{ removed: string[]; undo: UndoRecord }>("POST", "/api/cleanup/orphan-assets");
    expect(cleaned.body.removed).toEqual(expect.arrayContaining(paths));
    expect((await undo(cleaned.body.undo)).status).toBe(200);
    for (const rel of paths) expect(read(rel).equals(png)).toBe(true);
  });
});

describe("undo records that do not come from an action", () => {
  const base = { beforeHash: "a".repeat(64), afterHash: null };
  it.each([
    ["a path out of the vault", { path: "../outside.md", before: { kind: "trash", path: ".sorvanta/trash/x.md" }, ...base }, 403],
    [
      "a trash copy outside the trash",
      { path: "projects/inbox/x.md", before: { kind: "trash", path: "projects/inbox/y.md" }, ...base },
      400,
    ],
    ["a blob id that is not one", { path: "projects/inbox/x.md", before: { kind: "blob", id: "HEAD~1" }, ...base }, 400],
    ["a path into .git", { path: ".git/config", before: { kind: "blob", id: "a".repeat(40) }, ...base }, 403],
  ])("refuses %s", async (_name, file, status) => {
    const res = await undo({ action: "forged", files: [file] } as UndoRecord);
    expect(res.status).toBe(status);
  });
});

describe("a deleted note found by its id", () => {
  it("is found in the trash and restored to its old path", async () => {
    const note = await newNote("Deleted and restored");
    const before = read(note.relPath);
    await s.request("DELETE", `/api/notes/${note.id}`);
    expect((await s.request("GET", `/api/notes/${note.id}`)).status).toBe(404);
    const found = await s.request("GET", `/api/deleted-notes/${note.id}`);
    expect(found.body).toEqual({ id: note.id, title: "Deleted and restored", relPath: note.relPath, from: "trash" });

    const restored = await s.request<{ relPath: string; undo: UndoRecord }>("POST", `/api/deleted-notes/${note.id}/restore`);
    expect(restored.status).toBe(200);
    expect(read(note.relPath).equals(before)).toBe(true);
    expect((await s.request("GET", `/api/notes/${note.id}`)).status).toBe(200);
    expect((await s.request<Hint>("GET", `/api/deleted-notes/${note.id}`)).status).toBe(409);
  });

  it("is found in git history when the trash no longer holds it", async () => {
    const note = await newNote("Deleted, trash emptied");
    const before = read(note.relPath);
    const deleted = await s.request<{ trashPath: string }>("DELETE", `/api/notes/${note.id}`);
    // Wait for the background commit that records the note in the trash, then empty the trash by hand.
    await vi.waitFor(() => expect(git("log", "--format=%H", "--", deleted.body.trashPath).trim()).not.toBe(""), { timeout: 15_000 });
    rmSync(join(s.vault, deleted.body.trashPath));

    const found = await s.request<{ from: string }>("GET", `/api/deleted-notes/${note.id}`);
    expect(found.body.from).toBe("git");
    expect((await s.request("POST", `/api/deleted-notes/${note.id}/restore`)).status).toBe(200);
    expect(read(note.relPath).equals(before)).toBe(true);
  });

  it("answers 404 for an id the vault never had", async () => {
    const res = await s.request<Hint>("GET", "/api/deleted-notes/20200101-abcdef");
    expect(res.status).toBe(404);
    expect(res.body.hint).toContain("20200101-abcdef");
  });
});
