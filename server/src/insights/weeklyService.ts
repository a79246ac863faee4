// GET and POST /api/reports/weekly: the current week's report, and saving it under work/.
import type { WeeklyReport } from "@sorvanta/contract/insightsRecords";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { badRequest } from "../errors";
import { localDay } from "../vault/clock";
import { isoWeekOf } from "./isoWeek";
import { renderWeeklyReport } from "./weeklyReport";

export const REPORT_FOLDER = "work";
export const reportPath = (weekLabel: string) => `${REPORT_FOLDER}/weekly-report-${weekLabel}.md`;

let memo: { key: string; markdown: string } | null = null;

export function weeklyReport(ctx: VaultAccess, now = new Date()): WeeklyReport {
  const week = isoWeekOf(localDay(now));
  const key = `${ctx.vault}|${ctx.index.version}|${localDay(now)}`;
  if (memo?.key !== key) {
    const markdown = renderWeeklyReport({
      week,
      projects: ctx.index.projects(),
      notes: ctx.index.listNotes(),
      journalDay: (d) => ctx.index.journalDay(d),
    });
    memo = { key, markdown };
  }
  return { week: week.label, from: week.monday, to: week.sunday, markdown: memo.markdown };
}

/** Answers the report; with saveToWork it is written (atomically) to that week's one file. */
export async function weeklyReportAction(ctx: VaultAccess, body: { saveToWork?: unknown }): Promise<WeeklyReport> {
  const save = body.saveToWork ?? false;
  if (typeof save !== "boolean")
    throw badRequest("invalid saveToWork", "Send saveToWork: true to store the report under work/, or leave it out.");
  const report = weeklyReport(ctx);
  if (!save) return report;
  const savedPath = reportPath(report.week);
  await ctx.files.writeFileAtomic(savedPath, report.markdown);
  return { ...report, savedPath };
}
