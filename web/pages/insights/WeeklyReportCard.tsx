import type { Locale } from "../../foundation/texts";

export interface WeeklyReportCardProps {
  locale: Locale;
  markdown: string;
  onCopy: () => void;
  onSave: () => void;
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
