import { mkdirSync, mkdtempSync, rmSync, statSync, utimesSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { renderNote } from "../notes/noteDocument";
import { CACHE_MIN_NOTES } from "./indexCache";
import { VaultIndex } from "./vaultIndex";

const base = mkdtempSync(join(tmpdir(), "sv-index-cache-"));
const vault = join(base, "vault");
const cacheFile = join(base, "cache", "index.v8");
afterAll(() => rmSync(base, { recursive: true, force: true }));

const note = (i: number, title: string) =>
  renderNote(
    {
      id: `20250101-${i.toString(16).padStart(6, "0")}`,
      type: "idea",
      project: "inbox",
      title,
      conclusion: "c",
      status: "active",
      created: "2025-01-01T10:00:00+00:00",
      updated: "2025-01-01T10:00:00+00:00",
      by: "human",
      tags: [],
    },
    ["p"],
  );
const path = (i: number) => join(vault, "projects/inbox/notes", `20250101-${i.toString(16).padStart(6, "0")}.md`);

async function loaded(): Promise<VaultIndex> {
  const index = new VaultIndex(vault);
  await index.load(cacheFile);
  return index;
}

describe("the start-up note cache", () => {
  it("gives the same index as reading every file, and sees files changed, added or removed since", async () => {
    mkdirSync(join(vault, "projects/inbox/notes"), { recursive: true });
    for (let i = 0; i < CACHE_MIN_NOTES; i++) writeFileSync(path(i), note(i, `title ${i}`));
    const first = await loaded();
    await expect.poll(() => statSync(cacheFile, { throwIfNoEntry: false })?.size ?? 0, { timeout: 60_000 }).toBeGreaterThan(0);

    // Same size, different bytes, and the old modification time put back: only mtime and size
    // guard the cache, so the change must move at least one of them; a real editor always does.
    writeFileSync(path(1), note(1, "title X"));
    const later = new Date(statSync(path(1)).mtimeMs + 5_000);
    utimesSync(path(1), later, later);
    rmSync(path(2));
    writeFileSync(path(CACHE_MIN_NOTES), note(CACHE_MIN_NOTES, "brand new"));

    const second = await loaded();
    expect(second.getNote("20250101-000001")?.title).toBe("title X");
    expect(second.getNote("20250101-000002")).toBeUndefined();
    expect(second.getNote(`20250101-${CACHE_MIN_NOTES.toString(16).padStart(6, "0")}`)?.title).toBe("brand new");
    const fresh = new VaultIndex(vault);
    await fresh.load();
    const strip = (i: VaultIndex) =>
      i
        .listNotes()
        .map((n) => ({ ...n }))
        .sort((a, b) => (a.relPath < b.relPath ? -1 : 1));
    expect(strip(second)).toEqual(strip(fresh));
    expect(first.listNotes().length).toBe(CACHE_MIN_NOTES);
  });
});
