import { describe, expect, it } from "vitest";
import { nearDuplicates, wordPairs, type DuplicateCandidate } from "./nearDuplicates";

function jaccard(a: string[], b: string[]): number {
  const x = new Set(a);
  const shared = b.filter((w) => x.has(w)).length;
  return shared / (x.size + b.length - shared);
}

describe("nearDuplicates", () => {
  it("finds the same pairs as comparing every pair, on texts with planted near-copies", () => {
    let seed = 7;
    const rand = () => (seed = (seed * 1103515245 + 12345) % 2 ** 31) / 2 ** 31;
    const words = "cache index parser token stream retry budget schema latency window queue vault commit 缓存 索引".split(" ");
    const notes: DuplicateCandidate[] = [];
    for (let i = 0; i < 300; i++) {
      const text = Array.from({ length: 6 + Math.floor(rand() * 10) }, () => words[Math.floor(rand() * words.length)]).join(" ");
      notes.push({ id: `n${i}`, text });
      if (i % 10 === 0) notes.push({ id: `n${i}-copy`, text: text.replace(/^\S+ /, "the ") }); // first word changed
    }
    const expected: string[] = [];
    const shingles = notes.map((n) => wordPairs(n.text));
    for (let i = 0; i < notes.length; i++) {
      for (let j = i + 1; j < notes.length; j++) {
        if (shingles[i].length && shingles[j].length && jaccard(shingles[i], shingles[j]) >= 0.7)
          expected.push(`${notes[i].id}|${notes[j].id}`);
      }
    }
    const found = nearDuplicates(notes).map((p) => `${p.a}|${p.b}`);
    expect(found.sort()).toEqual(expected.sort());
    expect(found.length).toBeGreaterThanOrEqual(25);
  });

  it("reads word order, case and punctuation the way a person would", () => {
    const pairs = nearDuplicates([
      { id: "a", text: "Use SQLite for the cache.\nOne file, no server" },
      { id: "b", text: "use sqlite for the cache\none file no server!" },
      { id: "c", text: "The cache for SQLite use\nserver no, file one" },
    ]);
    expect(pairs).toEqual([{ a: "a", b: "b", score: 1 }]);
  });
});
