import { describe, expect, it } from "vitest";
import { extractTypeWords } from "./typeWords";
import { parseQuery } from "./parseQuery";

describe("type words become type filters", () => {
  it.each([
    ["bug in the parser", ["bug"], "in the parser"],
    ["Fixed crash on start", ["bug"], "crash on start"],
    ["修过的并发丢数据", ["bug"], "并发丢数据"],
    ["修复 内存泄漏", ["bug"], "内存泄漏"],
    ["what we decided about caching", ["decision"], "what we about caching"],
    ["决定 缓存", ["decision"], "缓存"],
    ["warmup 发散实验", ["experiment"], "warmup 发散"],
    ["experiments with lr", ["experiment"], "with lr"],
    ["ideas for onboarding", ["idea"], "for onboarding"],
    ["想法", ["idea"], ""],
    ["open to-dos", ["todo"], "open"],
    ["待办", ["todo"], ""],
    ["bug fix decision", ["bug", "decision"], ""],
  ])('"%s"', (query, types, rest) => {
    const result = extractTypeWords(query);
    expect(result.types.sort()).toEqual(types.sort());
    expect(result.rest).toBe(rest);
  });

  it.each(["debugging tips", "prefix trees", "ideal gas", "todolist app"])('leaves "%s" alone', (query) => {
    expect(extractTypeWords(query)).toEqual({ types: [], rest: query, removed: [] });
  });
});

describe("a whole question", () => {
  const now = new Date(2025, 2, 19, 15, 0);

  it("splits time, type and words", () => {
    expect(parseQuery("上个月修过的并发丢数据问题", now)).toEqual({
      text: "并发丢数据问题",
      range: { since: "2025-02-01", until: "2025-02-28" },
      types: ["bug"],
      typeWords: ["修过的"],
    });
  });

  it.each([
    ["bug in parser this week", "idea", "bug in parser"],
    ["fixed parser crash", "bug", "parser crash"],
    ["parser", "bug", "parser"],
  ])("reads %j with the type %s chosen as the words %j", (query, type, text) => {
    expect(parseQuery(query, now, type)).toMatchObject({ text, types: [], typeWords: [] });
  });
});
