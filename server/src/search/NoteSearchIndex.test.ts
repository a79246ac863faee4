import { describe, expect, it } from "vitest";
import { FIXTURE_NOW, createdDaysAgo, fixtureNotes } from "../../test/search/fixtureNotes";
import { NoteSearchIndex } from "./NoteSearchIndex";
import type { SearchableNote, SearchFilters } from "./types";

function note(id: string, fields: Partial<SearchableNote> = {}): SearchableNote {
  return {
    id,
    type: "idea",
    project: "p",
    title: "",
    conclusion: "",
    created: createdDaysAgo(0),
    body: "",
    ...fields,
  };
}

function fixtureIndex(): NoteSearchIndex {
  const index = new NoteSearchIndex();
  for (const n of fixtureNotes()) index.upsert(n);
  return index;
}

const ids = (index: NoteSearchIndex, q: string, filters: SearchFilters = {}): string[] =>
  index.search(q, filters, FIXTURE_NOW).map((h) => h.id);

describe("incremental updates", () => {
  it("adds, replaces and removes single notes", () => {
    const index = new NoteSearchIndex();
    index.upsert(note("a", { title: "Kafka consumer lag" }));
    index.upsert(note("b", { title: "Redis eviction policy" }));
    expect(ids(index, "kafka")).toEqual(["a"]);

    index.upsert(note("a", { title: "Pulsar consumer lag" }));
    expect(index.size).toBe(2);
    expect(ids(index, "kafka")).toEqual([]);
    expect(ids(index, "pulsar")).toEqual(["a"]);

    index.remove("a");
    index.remove("never-there");
    expect(ids(index, "pulsar")).toEqual([]);
    expect(ids(index, "consumer")).toEqual([]);
    expect(ids(index, "redis")).toEqual(["b"]);
  });
});

describe("what a hit carries", () => {
  it("has the fields the results list shows, with the author and status", () => {
    const [hit] = fixtureIndex().search("websocket", {}, FIXTURE_NOW);
    expect(hit).toEqual({
      id: "n17",
      type: "bug",
      project: "webapp",
      created: createdDaysAgo(35),
      matchSource: "title",
      score: expect.any(Number),
      title: "Memory leak in websocket reconnect",
      conclusion: "Listeners were added on every reconnect; old ones are removed first now.",
      by: "human",
      status: "active",
    });
    expect(hit.score).toBeGreaterThan(0);
  });

  it.each([
    ["zebra", { title: "zebra crossing" }, "title"],
    ["zebra", { conclusion: "the zebra wins", body: "the zebra wins" }, "conclusion"],
    ["zebra", { cue: "think of a zebra" }, "cue"],
    ["zebra", { tags: ["zebra"] }, "tags"],
    ["zebra", { body: "- a zebra point" }, "body"],
    ["zebra", { project: "zebra" }, "project"],
  ] as [string, Partial<SearchableNote>, string][])("names %s matched in %o as %s", (q, fields, source) => {
    const index = new NoteSearchIndex();
    index.upsert(note("x", fields));
    expect(index.search(q, {}, FIXTURE_NOW)[0]?.matchSource).toBe(source);
  });

  it("ranks a title match above a body-only match", () => {
    const index = new NoteSearchIndex();
    index.upsert(note("body", { body: "we talked about the scheduler for a while" }));
    index.upsert(note("title", { title: "Scheduler" }));
    expect(ids(index, "scheduler")).toEqual(["title", "body"]);
  });

  it("lists a superseded note right after the note that replaced it, even when it matches better, and names that note", () => {
    const index = new NoteSearchIndex();
    index.upsert(note("v1", { title: "Retry budget for uploads", conclusion: "Retry uploads three times", cue: "upload retry budget" }));
    index.upsert(note("v2", { title: "Upload policy", body: "retry budget raised", supersedes: "v1", created: createdDaysAgo(0) }));
    index.upsert(note("v3", { title: "Upload policy again", body: "retry", supersedes: "v2", created: createdDaysAgo(0) }));
    index.upsert(note("other", { title: "Retry budget for downloads" }));
    const hits = index.search("retry budget upload", {}, FIXTURE_NOW);
    const order = hits.map((h) => h.id);
    expect(order.indexOf("v3")).toBeLessThan(order.indexOf("v2"));
    expect(order.indexOf("v2")).toBeLessThan(order.indexOf("v1"));
    expect(hits.find((h) => h.id === "v1")?.supersededBy).toEqual({ id: "v2", title: "Upload policy" });
    expect(hits.find((h) => h.id === "v3")?.supersededBy).toBeUndefined();

    // Once the newer note is gone, the older one stands alone again.
    index.remove("v2");
    expect(index.search("retry budget upload", {}, FIXTURE_NOW).find((h) => h.id === "v1")?.supersededBy).toBeUndefined();
  });

  it("ranks a superseded note below the active one that matches as well", () => {
    const index = new NoteSearchIndex();
    index.upsert(note("old", { title: "Cache layout", status: "superseded" }));
    index.upsert(note("new", { title: "Cache layout" }));
    expect(ids(index, "cache layout")).toEqual(["new", "old"]);
  });
});

describe("filters", () => {
  const index = fixtureIndex();

  it.each([
    ["", { project: "webapp", type: "bug" }, ["n08", "n17"]],
    ["", { agent: "codex" }, ["n04", "n18", "n15"]],
    ["", { agent: "Claude" }, ["n07", "n25", "n01", "n28"]],
    ["", { commit: "A1B2" }, ["n01"]],
    ["", { commit: "ffff" }, []],
    ["loss", { project: "trainer" }, ["n07", "n04", "n15"]],
    ["bugs last month", { project: "ingest" }, ["n01", "n02"]],
    ["experiments", { agent: "codex" }, ["n04", "n15"]],
  ] as [string, SearchFilters, string[]][])('"%s" with %o', (q, filters, expected) => {
    expect(ids(index, q, filters).sort()).toEqual([...expected].sort());
  });

  it("lists filter-only results newest first with no score", () => {
    const hits = index.search("", { agent: "codex" }, FIXTURE_NOW);
    expect(hits.map((h) => h.id)).toEqual(["n04", "n18", "n15"]);
    expect(hits.every((h) => h.score === 0 && h.matchSource === "filter")).toBe(true);
  });

  it("lists the newest notes for an empty question", () => {
    const hits = index.search("   ", {}, FIXTURE_NOW);
    expect(
      hits
        .slice(0, 2)
        .map((h) => h.id)
        .sort(),
    ).toEqual(["n07", "n25"]);
    expect(hits.length).toBe(32);
    expect(hits[0].matchSource).toBe("recent");
  });

  it("searches a type word as a word when a type is chosen", () => {
    const local = new NoteSearchIndex();
    local.upsert(note("i", { type: "idea", title: "Track every bug with a label" }));
    local.upsert(note("b", { type: "bug", title: "Crash on start" }));
    expect(ids(local, "bug", { type: "idea" })).toEqual(["i"]);
    expect(ids(local, "bug")).toEqual(["b"]);
    // The same type in the words and the menu only repeats the filter.
    expect(ids(local, "bugs", { type: "bug" })).toEqual(["b"]);
  });

  it("falls back to the type word as a word when no note has that type", () => {
    const local = new NoteSearchIndex();
    local.upsert(note("j", { type: "bug", title: "Printer paper jam" }));
    expect(ids(local, "paper jam")).toEqual(["j"]);
  });

  it("answers with the named days when the other words match nothing there", () => {
    expect(ids(index, "what did I write yesterday")).toEqual(["n05"]);
    const hits = index.search("zzqx last week", {}, FIXTURE_NOW);
    expect(hits.map((h) => h.id)).toEqual(["n27", "n04", "n19", "n10", "n21", "n16", "n23"]);
    expect(hits.every((h) => h.matchSource === "filter" && h.score === 0)).toBe(true);
  });
});
