// GET and POST /api/reports/weekly: the current week's report, and saving it under work/.
import type { WeeklyReport } from "@sorvanta/contract/insightsRecords";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { writeDraft } from "../doc/draftFile";
import { badRequest } from "../errors";
import { localDay } from "../vault/clock";
import { isoWeekOf } from "./isoWeek";
import { renderWeeklyReport } from "./weeklyReport";

export const REPORT_FOLDER = "work";
/** The hash of each report file as this app last wrote it: a file that differs was edited by hand. */
export const SAVED_REPORTS_PATH = ".sorvanta/weekly-reports.json";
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

async function savedHashes(ctx: VaultAccess): Promise<Record<string, string>> {
  const file = await ctx.files.readFile(SAVED_REPORTS_PATH);
  try {
    const parsed: unknown = file ? JSON.parse(file.content) : {};
    return parsed && typeof parsed === "object" && !Array.isArray(parsed) ? (parsed as Record<string, string>) : {};
  } catch {
    return {};
  }
}

/**
 * Writes the report to its week's file. A file that is not what this app last wrote there (the
 * person edited it, or it predates the record) is kept as a draft first; returns that draft's path.
 */
async function saveReport(ctx: VaultAccess, savedPath: string, markdown: string): Promise<string | undefined> {
  return ctx.files.withFileLock(savedPath, async () => {
    const existing = await ctx.files.readFile(savedPath);
    const hashes = await savedHashes(ctx);
    let editedCopyPath: string | undefined;
    if (existing && existing.content !== markdown && existing.hash !== hashes[savedPath]) {
      editedCopyPath = await writeDraft(ctx, savedPath, existing.content);
    }
    const hash = await ctx.files.writeFileAtomic(savedPath, markdown);
    await ctx.files.withFileLock(SAVED_REPORTS_PATH, async () => {
      const all = { ...(await savedHashes(ctx)), [savedPath]: hash };
      await ctx.files.writeFileAtomic(SAVED_REPORTS_PATH, JSON.stringify(all, null, 2) + "\n");
    });
    return editedCopyPath;
  });
}

/** Answers the report; with saveToWork it is written (atomically) to that week's one file. */
export async function weeklyReportAction(ctx: VaultAccess, body: { saveToWork?: unknown }): Promise<WeeklyReport> {
  const save = body.saveToWork ?? false;
  if (typeof save !== "boolean")
    throw badRequest("invalid saveToWork", "Send saveToWork: true to store the report under work/, or leave it out.");
  const report = weeklyReport(ctx);
  if (!save) return report;
  const savedPath = reportPath(report.week);
  const editedCopyPath = await saveReport(ctx, savedPath, report.markdown);
  return { ...report, savedPath, ...(editedCopyPath ? { editedCopyPath } : {}) };
}
