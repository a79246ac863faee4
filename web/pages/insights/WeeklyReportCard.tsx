import type { WeeklyReport } from "@sorvanta/contract";
import { uiTexts, type Locale } from "../../foundation/texts";

export interface WeeklyReportCardProps {
  locale: Locale;
  markdown: string;
  onCopy: () => void;
  onSave: () => void;
}

/** The notice after a save: where the report went, and where an edited copy it replaced was kept. */
export function savedReportNotice(report: Pick<WeeklyReport, "savedPath" | "editedCopyPath">, locale: Locale): string {
  const saved = `Saved to ${report.savedPath ?? ""}`;
  if (!report.editedCopyPath) return saved;
  return `${saved}. ${uiTexts[locale].reportEditedKept.replace("{path}", report.editedCopyPath)}`;
}

export function WeeklyReportCard({ locale, markdown, onCopy, onSave }: WeeklyReportCardProps) {
  const zh = locale === "zh";
  return (
    <section className="sv-card">
      <div className="sv-card-head">
        <h3>{`📊 ${zh ? "自动周报" : "Weekly Report"}`}</h3>
        <div className="sv-btn-row">
          <button type="button" onClick={onCopy}>
            Copy
          </button>
          <button type="button" className="primary" data-testid="save-weekly-report" onClick={onSave}>
            {zh ? "存入 work/" : "Save to work/"}
          </button>
        </div>
      </div>
      <pre className="sv-report-pre" data-testid="weekly-report-md">
        {markdown}
      </pre>
    </section>
  );
}
