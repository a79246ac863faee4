// The server's soft warnings and lint issues for the open document.
import type { DocLint } from "./documentRecords";

export interface WarningBarProps {
  warnings: string[];
  lint: DocLint | null;
}

export function WarningBar({ warnings, lint }: WarningBarProps) {
  const lintFailed = lint !== null && !lint.ok;
  if (warnings.length === 0 && !lintFailed) return null;
  return (
    <div className="sv-soft-warnings">
      {warnings.map((warning, i) => (
        <span key={`w${i}`} className="sv-warn-tag">
          {"⚠️ " + warning}
        </span>
      ))}
      {(lint?.issues ?? []).map((issue, i) => (
        <span key={`l${i}`} className="sv-warn-tag">
          {"📐 R" + issue.rule + ": " + issue.msg}
        </span>
      ))}
    </div>
  );
}
