import MiniSearch, { type Options } from "minisearch";
import { deserialize, serialize } from "node:v8";
import { describe, expect, it } from "vitest";
import { imageOf, indexFromImage } from "./miniSearchImage";

interface Doc {
  id: string;
  title: string;
  body: string;
}
// Vacuuming runs in the background on its own schedule; here it runs when the test says.
const options: Options<Doc> = { fields: ["title", "body"], idField: "id", searchOptions: { prefix: true, fuzzy: 0.2 }, autoVacuum: false };
const WORDS = ["cache", "retry", "parser", "socket", "budget", "canvas", "缓存", "索引", "merge", "locale"];
const doc = (i: number, salt = 0): Doc => ({
  id: `n${i}`,
  title: `${WORDS[(i + salt) % 10]} ${WORDS[(i * 3 + salt) % 10]}`,
  body: Array.from({ length: 1 + (i % 7) }, (_, k) => WORDS[(i * k + salt) % 10]).join(" "),
});
const QUERIES = ["cache", "retry parser", "sock", "budgte", "缓存", "merge locale canvas", "nothing"];
const answers = (index: MiniSearch<Doc>) => QUERIES.map((q) => index.search(q).map((r) => [r.id, r.score, r.terms.sort(), r.match]));

describe("the search index image", () => {
  it("restores an index that answers, and goes on changing, exactly as the one it was taken of", async () => {
    const original = new MiniSearch<Doc>(options);
    original.addAll(Array.from({ length: 300 }, (_, i) => doc(i)));
    // Discarded and replaced documents leave gaps in the short ids and dirt in the index.
    for (let i = 0; i < 300; i += 7) original.discard(`n${i}`);
    for (let i = 1; i < 300; i += 11) if (original.has(`n${i}`)) original.replace(doc(i, 4));
    const restored = indexFromImage(deserialize(serialize(imageOf(original))), options);
    expect(restored.documentCount).toBe(original.documentCount);
    expect(answers(restored)).toEqual(answers(original));

    for (const index of [original, restored]) {
      index.add(doc(1000, 2));
      index.discard("n3");
      index.replace(doc(5, 6));
    }
    expect(answers(restored)).toEqual(answers(original));
    expect(restored.has("n3")).toBe(false);
    expect(restored.has("n1000")).toBe(true);
    await Promise.all([original.vacuum(), restored.vacuum()]);
    expect(answers(restored)).toEqual(answers(original));
  });

  it("is refused when damaged or when the index holds what it cannot keep", () => {
    const index = new MiniSearch<Doc>(options);
    index.addAll([doc(1), doc(2)]);
    const image = imageOf(index);
    for (const damaged of [
      { ...image, documents: image.documents.subarray(1) },
      { ...image, postingCounts: image.postingCounts.map((n) => n + 1) },
      { ...image, shortIds: image.shortIds.subarray(1) },
      { ...image, frequencies: Array.from(image.frequencies) },
    ]) {
      expect(() => indexFromImage(damaged as typeof image, options)).toThrow();
    }
    const stored = new MiniSearch<Doc>({ ...options, storeFields: ["title"] });
    stored.add(doc(1));
    expect(() => imageOf(stored)).toThrow(/stored fields/);
  });
});
