// A superseded note in search and in its own record, through the real server.
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import type { SearchHit } from "@sorvanta/contract/searchRecords";
import type { NoteRecord } from "@sorvanta/contract/noteRecords";
import { serverForFile } from "../helpers/startServer";
import { tempDir } from "../helpers/tempDirs";
import { writeNotes } from "../helpers/noteFiles";

const OLD = "20250401-0000a1";
const OTHER = "20250401-0000a2";
const vault = join(tempDir(), "vault");
writeNotes(vault, [
  {
    id: OLD,
    daysAgo: 20,
    title: "Session store in Redis",
    conclusion: "Keep sessions in Redis so every session survives a restart",
    cue: "Where do sessions live?",
  },
  { id: OTHER, daysAgo: 10, title: "Session cookie lifetime", conclusion: "Sessions last a week" },
]);
const s = serverForFile({ vault });

describe("a note superseded by a newer one", () => {
  let newer = "";

  it("is marked in search and listed right after the note that replaced it", async () => {
    const created = await s.request<{ id: string }>("POST", "/api/notes", {
      type: "decision",
      title: "Session store in Postgres",
      conclusion: "One database to run",
      supersedes: OLD,
    });
    expect(created.status).toBe(201);
    newer = created.body.id;
    await expect
      .poll(async () => (await s.request<SearchHit[]>("GET", "/api/search?q=session+store")).body.map((h) => h.id))
      .toContain(newer);
    const hits = (await s.request<SearchHit[]>("GET", "/api/search?q=session+store")).body;
    const order = hits.map((h) => h.id);
    expect(order.indexOf(newer)).toBeLessThan(order.indexOf(OLD));
    expect(hits.find((h) => h.id === OLD)).toMatchObject({
      status: "superseded",
      supersededBy: { id: newer, title: "Session store in Postgres" },
    });
    expect(hits.find((h) => h.id === newer)?.supersededBy).toBeUndefined();
    expect(hits.find((h) => h.id === OTHER)?.supersededBy).toBeUndefined();
  });

  it("names its replacement in its record; the replacement names none", async () => {
    const old = await s.request<NoteRecord>("GET", `/api/notes/${OLD}`);
    expect(old.body.supersededBy).toEqual({ id: newer, title: "Session store in Postgres" });
    const current = await s.request<NoteRecord>("GET", `/api/notes/${newer}`);
    expect(current.body.supersededBy).toBeNull();
  });
});
