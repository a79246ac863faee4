import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { firstInOrder } from "./firstInOrder";

// Pairs that tie on their day are told apart by id, as the card lists are.
type Item = { day: number; id: number };
const before = (a: Item, b: Item) => (a.day !== b.day ? a.day < b.day : a.id < b.id);

describe("firstInOrder", () => {
  it("equals sorting everything and taking the first k", () => {
    const items = fc
      .uniqueArray(fc.record({ day: fc.integer({ min: 0, max: 20 }), id: fc.integer({ min: 0, max: 10_000 }) }), {
        selector: (i) => i.id,
        maxLength: 300,
      })
      .map((list) => list as Item[]);
    fc.assert(
      fc.property(items, fc.integer({ min: 0, max: 60 }), (list, k) => {
        const sorted = [...list].sort((a, b) => (before(a, b) ? -1 : 1));
        expect(firstInOrder(list, k, before)).toEqual(sorted.slice(0, k));
      }),
    );
  });
});
