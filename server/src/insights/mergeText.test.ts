import { describe, expect, it } from "vitest";
import { addKeyPoints, missingPoints } from "./mergeText";

describe("merging key points", () => {
  it("takes only the points A lacks, ignoring case, spacing and end marks", () => {
    expect(missingPoints(["One file", "no server."], ["one  file.", "No server", "WAL mode", "wal mode!"])).toEqual(["WAL mode"]);
  });

  it.each([
    ["after the list, with its marker", "# T\n\nC\n\n* a\n* b\n\nMore text\n", "# T\n\nC\n\n* a\n* b\n* x\n\nMore text\n"],
    ["as a new list when there is none", "# T\n\nC\n", "# T\n\nC\n\n- x\n"],
  ])("adds points %s", (_name, body, expected) => {
    expect(addKeyPoints(body, ["x"])).toBe(expected);
  });
});
