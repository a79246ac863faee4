import { describe, expect, it } from "vitest";
import { serverForFile } from "../helpers/startServer";

interface Entry {
  id: string;
  title: string;
  conclusion: string;
  relation: string;
}
interface NoteRecord {
  related: { forwardLinks: Entry[]; backlinks: Entry[]; semanticSimilar: Entry[]; journalMentions: { date: string; line: string }[] };
  linkPreviews: { kind: string; title: string; url?: string }[];
}
interface Doc {
  content: string;
  hash: string;
}

const s = serverForFile();

const createNote = async (title: string, conclusion: string, extra: Record<string, unknown> = {}) =>
  (
    await s.request<{ id: string; relPath: string }>("POST", "/api/notes", {
      project: "inbox",
      type: "decision",
      title,
      conclusion,
      ...extra,
    })
  ).body;

describe("GET /api/notes/{id} related and linkPreviews", () => {
  it("relates notes through links, supersedes and the journal, and previews a note's links", async () => {
    const a = await createNote("Use SQLite storage", "SQLite storage keeps one file");
    const b = await createNote("Backups", "Copy the file nightly");
    const c = await createNote("Use Postgres", "We outgrew SQLite", { supersedes: a.id });

    // Link b to a and to an issue, through the document page's own save.
    const doc = (await s.request<Doc>("GET", `/api/doc?id=${b.id}`)).body;
    const text = `${doc.content}\nSee [[${a.id}]] and https://github.com/acme/tool/issues/7\n`;
    expect((await s.request("PUT", "/api/doc", { path: b.relPath, content: text, baseHash: doc.hash, source: "editor" })).status).toBe(200);

    const rec = (await s.request<NoteRecord>("GET", `/api/notes/${a.id}`)).body;
    expect(rec.related.backlinks.map((e) => [e.id, e.relation]).sort()).toEqual(
      [
        [b.id, "linked from"],
        [c.id, "superseded by"],
      ].sort(),
    );
    expect(rec.related.journalMentions.some((m) => m.line.includes(`[[${a.id}]]`))).toBe(true);

    const fromB = (await s.request<NoteRecord>("GET", `/api/notes/${b.id}`)).body;
    expect(fromB.related.forwardLinks).toEqual([
      { id: a.id, title: "Use SQLite storage", conclusion: "SQLite storage keeps one file", relation: "links to" },
    ]);
    expect(fromB.linkPreviews).toEqual([expect.objectContaining({ kind: "github", url: "https://github.com/acme/tool/issues/7" })]);

    const fromC = (await s.request<NoteRecord>("GET", `/api/notes/${c.id}`)).body;
    expect(fromC.related.forwardLinks.map((e) => e.relation)).toEqual(["supersedes"]);
  });
});
