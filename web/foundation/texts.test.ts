import { describe, expect, it } from "vitest";
import { detectLocale, QUICK_SYMBOLS, uiTexts } from "./texts";

describe("detectLocale", () => {
  it.each([
    ["zh-CN", "zh"],
    ["zh-TW", "zh"],
    ["zh-Hant-HK", "zh"],
    ["ZH", "zh"],
    ["en-US", "en"],
    ["ja-JP", "en"],
    ["", "en"],
    [undefined, "en"],
  ])("%s gives %s", (tag, locale) => {
    expect(detectLocale(tag)).toBe(locale);
  });

  it("reads only the first preferred language of the web view", () => {
    const languages = Object.getOwnPropertyDescriptor(Navigator.prototype, "languages");
    Object.defineProperty(navigator, "languages", { configurable: true, get: () => ["en-GB", "zh-CN"] });
    try {
      expect(detectLocale()).toBe("en");
      Object.defineProperty(navigator, "languages", { configurable: true, get: () => ["zh-Hans", "en"] });
      expect(detectLocale()).toBe("zh");
    } finally {
      delete (navigator as unknown as Record<string, unknown>).languages;
      if (languages) Object.defineProperty(Navigator.prototype, "languages", languages);
    }
  });
});

describe("uiTexts", () => {
  it("has the same keys in both locales and no empty text", () => {
    expect(Object.keys(uiTexts.zh).sort()).toEqual(Object.keys(uiTexts.en).sort());
    for (const record of [uiTexts.en, uiTexts.zh]) {
      for (const text of Object.values(record)) expect(text).not.toBe("");
    }
  });

  it.each([
    ["slogan", "Get you and your agents on the same page.", "人与 Agent 写在同一页简洁笔记上"],
    ["quickPlaceholder", "Quick log to today's journal (≤140 chars, ⌥Space / ⌘K)...", "随手记一句到今日日志（≤140 字符，⌥Space / ⌘K）…"],
    ["archivePrompt", "Inactive ≥60d — Archive?", "超过 60 天无活动，是否归档？"],
    ["saving", "Saving…", "保存中…"],
    ["docFreshness", "Doc Freshness", "项目文档新鲜度"],
  ] as const)("%s reads exactly", (key, english, chinese) => {
    expect(uiTexts.en[key]).toBe(english);
    expect(uiTexts.zh[key]).toBe(chinese);
  });

  it("keeps the two mind-map labels equal in English and apart in Chinese", () => {
    expect(uiTexts.en.layoutMind).toBe(uiTexts.en.modeMindmap);
    expect(uiTexts.zh.layoutMind).not.toBe(uiTexts.zh.modeMindmap);
  });
});

describe("quick-log symbols", () => {
  it("offers the quick-log symbols in order, with ✓ and without 📚", () => {
    expect(QUICK_SYMBOLS).toEqual(["·", "☐", "✓", "🐞", "⚖️", "🧪", "📄", "💡"]);
  });
});
