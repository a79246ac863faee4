import { describe, expect, it } from "vitest";
import { stemLatin, tokenize } from "./tokenize";

describe("tokenize", () => {
  it.each([
    ["Concurrent write data loss", ["concurrent", "write", "data", "loss"]],
    ["The writer IS writing", ["writer", "writ"]],
    ["data-loss in v2.3", ["data", "loss", "v2.3", "v2"]],
    ["foo_bar", ["foo_bar", "foo", "bar"]],
    ["并发写入", ["并发", "写", "入", "发写", "写入"]],
    ["warmup 发散实验", ["warmup", "发散", "实验", "散实"]],
    ["修复SQLite的并发bug", ["修复", "sqlite", "并发", "bug"]],
    ["布隆过滤器", ["布", "隆", "过滤", "器", "布隆", "隆过", "滤器"]],
    ["ＡＢＣ　全角", ["abc", "全角"]],
    ["the of 的 了 ...", []],
    ["", []],
  ])("%s", (text, terms) => {
    expect(tokenize(text)).toEqual(terms);
  });

  it.each([
    ["short words and runs", "Retry the writes 重试写入 foo_bar"],
    ["a run of Chinese too long to remember", "我们在周一讨论了缓存索引的重试策略并决定把同步渲染布局搜索日志审阅全部放到下一个版本里再看看效果如何然后继续"],
    ["a word too long to remember", `${"x".repeat(70)}ing and more`],
  ])("answers the same the second time, with terms the caller may change (%s)", (_, text) => {
    const first = tokenize(text);
    const copy = [...first];
    first.push("changed by the caller");
    first[0] = "also changed";
    expect(tokenize(text)).toEqual(copy);
    expect(tokenize(`${text} ${text}`)).toEqual([...copy, ...copy]);
  });

  it("meets a differently segmented Chinese word by its bigrams", () => {
    const indexed = new Set(tokenize("用布隆过滤器去重"));
    expect(tokenize("过滤").some((t) => indexed.has(t))).toBe(true);
  });

  it.each([
    ["writes", "write"],
    ["queries", "query"],
    ["crashed", "crash"],
    ["loss", "loss"],
    ["status", "status"],
    ["bf16s", "bf16s"],
    ["bug", "bug"],
  ])("stems %s to %s", (word, stem) => {
    expect(stemLatin(word)).toBe(stem);
  });
});
