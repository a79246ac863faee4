import { describe, expect, it } from "vitest";
import { formatJournalLine, parseJournalLine } from "./journalLine";

describe("journal lines", () => {
  it.each([
    [{ time: "09:05", symbol: "·", project: "inbox", text: "plain" }, "- 09:05 · [inbox] plain"],
    [
      { time: "09:05", symbol: "⚖️", project: "web-app", text: "chose SQLite", link: "20251213-a1b2c3" },
      "- 09:05 ⚖️ [web-app] chose SQLite [[20251213-a1b2c3]]",
    ],
    [
      { time: "23:59", symbol: "🐞", project: "x_1", text: "修复 crash", author: "claude-code" },
      "- 23:59 🐞 [x_1] 修复 crash — @claude-code",
    ],
    [
      { time: "00:00", symbol: "✓", project: "p", text: "both", link: "20250101-000000", author: "codex" },
      "- 00:00 ✓ [p] both [[20250101-000000]] — @codex",
    ],
  ])("writes %j as %j and reads it back", (line, raw) => {
    expect(formatJournalLine(line)).toBe(raw);
    expect(parseJournalLine(raw, "2025-12-13")).toEqual({ author: "human", ...line, date: "2025-12-13", raw });
  });

  it.each(["# 2025-12-13", "", "- no time here", "-09:05 · [inbox] x", "- 9:05 · [inbox] x", "- 09:05 · inbox x"])("ignores %j", (raw) => {
    expect(parseJournalLine(raw, "2025-12-13")).toBeNull();
  });

  it("keeps a line on one line whatever the text holds", () => {
    expect(formatJournalLine({ time: "10:00", symbol: "·", project: "p", text: "a\nb\r\nc" })).toBe("- 10:00 · [p] a b c");
  });
});
