import MiniSearch from "minisearch";
import { describe, expect, it } from "vitest";
import { FieldTermCounts } from "./fieldTermCounts";
import { BM25, tieredTopHits } from "./tieredTopHits";

// A small vocabulary, so every word is in most notes: the case field-by-field scoring is for.
const WORDS = "cache index parser token retry queue latency merge sync render".split(" ");
const BOOSTS = { title: 3, body: 1 };

function build(notes: number): { index: MiniSearch; counts: FieldTermCounts } {
  const counts = new FieldTermCounts();
  const split = (text: string): string[] => text.split(" ").filter(Boolean);
  const index = new MiniSearch({
    fields: Object.keys(BOOSTS),
    tokenize: (text, field) => {
      const terms = split(text);
      if (field) counts.add(field, terms);
      return terms;
    },
    searchOptions: { tokenize: split, boost: BOOSTS, prefix: true, bm25: BM25 },
  });
  let seed = 7;
  const word = (): string => WORDS[(seed = (seed * 1103515245 + 12345) % 2 ** 31) % WORDS.length];
  const words = (n: number): string => Array.from({ length: n }, word).join(" ");
  for (let i = 0; i < notes; i++) index.add({ id: `n${i}`, title: words(3), body: words(20) });
  return { index, counts };
}

describe("tieredTopHits", () => {
  const { index, counts } = build(800);
  const run = (text: string, limit: number, weight?: (id: string) => number) =>
    tieredTopHits(index, counts, text, {
      terms: text.split(" "),
      expansions: text.split(" ").map((t) => counts.withPrefix(t)),
      boosts: BOOSTS,
      weight,
      limit,
    });

  // Some notes left out, some weighed down, as filters and superseded notes do.
  const weight = (id: string): number => [0, 0.6, 1][Number(id.slice(1)) % 3];

  // `sure`: the bound must let the fast path answer; otherwise it may decline, never differ.
  it.each([
    { text: "cache latency", limit: 20, sure: true },
    { text: "retry", limit: 50, sure: true },
    { text: "cache cache sync", limit: 10, sure: true },
    { text: "merge token", limit: 15, weighed: true, sure: false },
    { text: "ren", limit: 5, sure: false },
  ])("gives a full search's first page for $text", ({ text, limit, weighed, sure }) => {
    const w = weighed ? weight : undefined;
    const full = index.search(text, { boostDocument: w && ((id) => w(String(id))) }).slice(0, limit);
    const tiered = run(text, limit, w);
    if (sure) expect(tiered).not.toBeNull();
    if (!tiered) return;
    expect(tiered.map((h) => h.id)).toEqual(full.map((r) => r.id));
    tiered.forEach((hit, i) => expect(hit.score).toBeCloseTo(full[i].score, 9));
  });

  it("declines when the page cannot be filled by the most telling fields", () => {
    expect(run("cache", 5000)).toBeNull();
  });
});
