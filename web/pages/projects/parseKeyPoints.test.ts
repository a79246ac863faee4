import { describe, expect, it } from "vitest";
import { parseKeyPoints } from "./parseKeyPoints";

describe("parseKeyPoints", () => {
  it.each([
    { name: "dash and space are removed", text: "- first", points: ["first"] },
    { name: "asterisk directly followed by text stays", text: "*bold start", points: ["*bold start"] },
    { name: "plus and two spaces are removed", text: "+  spaced", points: ["spaced"] },
    { name: "indented dash stays (marker only at the very start)", text: "  - nested", points: ["- nested"] },
    { name: "tab after the marker counts as white space", text: "*\ttabbed", points: ["tabbed"] },
    { name: "only one marker is removed", text: "- - double", points: ["- double"] },
    { name: "a bare marker is text", text: "-", points: ["-"] },
    { name: "a marker with nothing after it drops the line", text: "- ", points: [] },
    { name: "empty lines and lines of spaces are dropped", text: "a\n\n   \nb", points: ["a", "b"] },
    { name: "surrounding spaces are trimmed", text: "   plain words   ", points: ["plain words"] },
    { name: "carriage returns are trimmed away", text: "- one\r\n- two\r\n", points: ["one", "two"] },
    {
      name: "more than five lines are all kept, in order",
      text: "1\n2\n3\n4\n5\n6",
      points: ["1", "2", "3", "4", "5", "6"],
    },
  ])("$name", ({ text, points }) => {
    expect(parseKeyPoints(text)).toEqual(points);
  });
});
