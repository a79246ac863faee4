import { mkdirSync, readFileSync, rmSync, statSync, utimesSync, writeFileSync } from "node:fs";
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { deserialize } from "node:v8";
import { afterAll, describe, expect, it, vi } from "vitest";
import { createServices } from "../services/createServices";
import { CACHE_MIN_NOTES } from "../index/indexCache";
import { renderNote } from "../notes/noteDocument";
import { NoteSearchIndex } from "./NoteSearchIndex";

const base = mkdtempSync(join(tmpdir(), "sv-search-cache-"));
const vault = join(base, "vault");
const cacheFile = join(base, "cache", "index.v8");
afterAll(() => rmSync(base, { recursive: true, force: true }));

const WORDS = ["cache", "retry", "parser", "socket", "budget", "canvas", "merge", "locale", "缓存", "索引"];
const idOf = (i: number) => `20250101-${i.toString(16).padStart(6, "0")}`;
const rel = (i: number) => `projects/inbox/notes/${idOf(i)}.md`;
const write = (i: number, title: string, status = "active") =>
  writeFileSync(
    join(vault, rel(i)),
    renderNote(
      {
        id: idOf(i),
        type: "idea",
        project: "inbox",
        title,
        conclusion: `${WORDS[(i * 3) % 10]} ${WORDS[(i * 7) % 10]} point`,
        status,
        created: "2025-01-01T10:00:00+00:00",
        updated: "2025-01-01T10:00:00+00:00",
        by: "human",
        tags: [],
      },
      [`${WORDS[(i * 5) % 10]} detail ${i}`],
    ),
  );
const QUERIES = ["cache", "retry parser", "zebra crossing", "quokka", "walrus", "缓存", "sock", "budgte", "", "lightning"];

async function opened(useCache: boolean) {
  const ctx = createServices(vault, { commitDelayMs: 60_000, log: () => undefined });
  await ctx.index.load(useCache ? cacheFile : undefined);
  return ctx;
}
// Hits of equal score may come in either order (the order notes entered the index).
const answers = (index: NoteSearchIndex) =>
  QUERIES.map((q) =>
    index
      .search(q, {}, new Date("2025-06-01T12:00:00Z"))
      .map((h) => `${h.score} ${h.id} ${h.matchSource} ${h.title}`)
      .sort(),
  );
const cachedSections = () => {
  try {
    return Object.keys((deserialize(readFileSync(cacheFile)) as { sections: Record<string, unknown> }).sections);
  } catch {
    return [];
  }
};

describe("the search index in the start-up cache", () => {
  it("comes back from the cache with the notes changed since brought up to date, answering as a fresh build", async () => {
    mkdirSync(join(vault, "projects/inbox/notes"), { recursive: true });
    for (let i = 0; i < CACHE_MIN_NOTES; i++)
      write(i, `${WORDS[i % 10]} ${WORDS[(i + 1) % 10]} note ${i}`, i % 17 === 0 ? "superseded" : "active");
    write(2, "walrus migration plan");
    const first = await opened(true);
    await first.search.ready();
    await expect.poll(cachedSections, { timeout: 60_000 }).toContain("search");

    // Changed (with a later modification time, as any editor leaves), removed and added notes.
    write(1, "zebra crossing redesign");
    const later = new Date(statSync(join(vault, rel(1))).mtimeMs + 5_000);
    utimesSync(join(vault, rel(1)), later, later);
    rmSync(join(vault, rel(2)));
    write(CACHE_MIN_NOTES, "quokka habitat survey");

    const restore = vi.spyOn(NoteSearchIndex, "restore");
    const second = await opened(true);
    const ready = second.search.ready();
    // A note written while the cached index is still loading.
    write(CACHE_MIN_NOTES + 1, "lightning talk outline");
    await second.index.refreshFile(rel(CACHE_MIN_NOTES + 1));
    const restored = await ready;
    expect(await restore.mock.results[0]?.value).toBeInstanceOf(NoteSearchIndex);
    restore.mockRestore();

    const fresh = await (await opened(false)).search.ready();
    const got = answers(restored);
    expect(got).toEqual(answers(fresh));
    expect(got[2]).toEqual([expect.stringContaining(`${idOf(1)} title zebra crossing redesign`)]);
    expect(got[3]).toEqual([expect.stringContaining(idOf(CACHE_MIN_NOTES))]);
    expect(got[4]).toEqual([]);
    expect(got[9]).toEqual([expect.stringContaining(idOf(CACHE_MIN_NOTES + 1))]);
  });
});
