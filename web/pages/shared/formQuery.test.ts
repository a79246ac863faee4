import { describe, expect, it } from "vitest";
import { formQuery } from "./formQuery";

describe("formQuery", () => {
  it.each([
    {
      pairs: [
        ["q", "data loss"],
        ["type", "bug"],
      ],
      expected: "q=data+loss&type=bug",
    },
    {
      pairs: [
        ["q", ""],
        ["project", "inbox"],
      ],
      expected: "project=inbox",
    },
    {
      pairs: [
        ["a", ""],
        ["b", ""],
      ],
      expected: "",
    },
    { pairs: [["q", "a&b=c/d"]], expected: "q=a%26b%3Dc%2Fd" },
    { pairs: [["q", "数据"]], expected: "q=%E6%95%B0%E6%8D%AE" },
    { pairs: [["agent", " x "]], expected: "agent=+x+" },
  ] as const)("encodes $pairs as '$expected'", ({ pairs, expected }) => {
    expect(formQuery(pairs)).toBe(expected);
  });
});
