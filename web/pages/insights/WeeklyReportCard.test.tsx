import { describe, expect, it } from "vitest";
import { savedReportNotice } from "./WeeklyReportCard";

describe("savedReportNotice", () => {
  it.each([
    ["en" as const, {}, "Saved to work/weekly-report-2025-W10.md"],
    [
      "en" as const,
      { editedCopyPath: ".sorvanta/drafts/work--weekly-report-2025-W10.draft-20250307-101500.md" },
      "Saved to work/weekly-report-2025-W10.md. Your edited copy of the report was kept at .sorvanta/drafts/work--weekly-report-2025-W10.draft-20250307-101500.md.",
    ],
    [
      "zh" as const,
      { editedCopyPath: ".sorvanta/drafts/x.md" },
      "Saved to work/weekly-report-2025-W10.md. 你修改过的周报已另存为 .sorvanta/drafts/x.md。",
    ],
  ])("in %s with %o", (locale, extra, text) => {
    expect(savedReportNotice({ savedPath: "work/weekly-report-2025-W10.md", ...extra }, locale)).toBe(text);
  });
});
