import fc from "fast-check";
import { describe, expect, it, vi } from "vitest";
import { stemLatin, tokenize } from "./tokenize";

// Words, runs of Chinese, stop words and separators, so that pieces come back again and again.
const piece = fc.constantFrom(
  "Writing",
  "writes",
  "write",
  "v2.3",
  "v2",
  "foo_bar",
  "the",
  "it's",
  "ＡＢＣ",
  "并发",
  "并发写入",
  "缓存",
  "缓存索引",
  "的",
  "布隆过滤器",
  "修复SQLite",
  "バックアップを",
  "データベース",
  "자동백업에서",
  "x",
);
const separator = fc.constantFrom(" ", "", "\n", ", ", "-", "的");
const mixedText = fc.array(fc.tuple(piece, separator), { maxLength: 8 }).map((parts) => parts.map(([p, s]) => p + s).join(""));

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
    ["自動バックアップを設定する", ["自動", "バックアップ", "動バ", "バッ", "ック", "クア", "アッ", "ップ", "設定"]],
    ["ｶﾀｶﾅ", ["カタカナ", "カタ", "タカ", "カナ"]],
    ["SQLiteの移行", ["sqlite", "移行"]],
    ["자동백업에서 복구", ["자동백업에서", "자동", "동백", "백업", "업에", "에서", "복구"]],
    ["the of 的 了 の を ...", []],
    ["", []],
  ])("%s", (text, terms) => {
    expect(tokenize(text)).toEqual(terms);
  });

  it.each([
    ["short words and runs", "Retry the writes 重试写入 foo_bar"],
    [
      "a run of Chinese too long to remember",
      "我们在周一讨论了缓存索引的重试策略并决定把同步渲染布局搜索日志审阅全部放到下一个版本里再看看效果如何然后继续",
    ],
    ["a word too long to remember", `${"x".repeat(70)}ing and more`],
  ])("answers the same the second time, with terms the caller may change (%s)", (_, text) => {
    const first = tokenize(text);
    const copy = [...first];
    first.push("changed by the caller");
    first[0] = "also changed";
    expect(tokenize(text)).toEqual(copy);
    expect(tokenize(`${text} ${text}`)).toEqual([...copy, ...copy]);
  });

  it("gives the terms a tokenizer that met nothing before gives", async () => {
    const texts = fc.sample(mixedText, { numRuns: 60, seed: 7 });
    for (const text of texts) tokenize(text);
    for (const text of texts) {
      vi.resetModules();
      const fresh = (await import("./tokenize")).tokenize;
      expect(tokenize(text)).toEqual(fresh(text));
    }
  });

  it.each([
    ["a differently segmented Chinese word", "用布隆过滤器去重", "过滤"],
    ["a katakana word inside a longer run", "ヒープスナップショットで確認", "スナップショット"],
    ["a Korean word written together with the next", "자동백업에서 복구했다", "백업"],
  ])("meets %s by its bigrams", (_, text, query) => {
    const indexed = new Set(tokenize(text));
    const wanted = tokenize(query);
    expect(wanted.length).toBeGreaterThan(0);
    expect(wanted.every((t) => indexed.has(t) || [...indexed].some((i) => i.startsWith(t)))).toBe(true);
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
