import { NOTE_TYPES } from "@sorvanta/contract";
import { describe, expect, it } from "vitest";
import { NOTE_TYPE_SYMBOLS } from "./typeSymbol";

describe("note vocabulary", () => {
  it("lists the types in order, each with its symbol, and nothing for other names", () => {
    expect(NOTE_TYPES.map((type) => `${type} ${NOTE_TYPE_SYMBOLS[type]}`)).toEqual([
      "decision ⚖️",
      "bug 🐞",
      "experiment 🧪",
      "paper 📄",
      "idea 💡",
      "til 📚",
      "todo ☐",
      "log ·",
    ]);
    for (const other of ["meeting", "constructor", "toString", "__proto__"]) expect(NOTE_TYPE_SYMBOLS[other]).toBeUndefined();
  });
});
