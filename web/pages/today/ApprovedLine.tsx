import "./proposals.css";
import type { ProposalDecided } from "@sorvanta/contract";
import { textOf } from "../../foundation/recordFields";
import { uiTexts, type Locale } from "../../foundation/texts";
import { fillText } from "./fillText";

/** After an approval: what it changed, and a link that opens each edited document. */
export function ApprovedLine({
  locale,
  approved,
  openDocument,
}: {
  locale: Locale;
  approved: ProposalDecided[];
  openDocument: (path: string) => void;
}) {
  const t = uiTexts[locale];
  return (
    <div className="sv-approved-line" data-testid="approved-line">
      {approved.map((decided, i) => {
        const path = textOf(decided.path);
        if (!path) return null;
        if (decided.kind === "delete") return <span key={i}>{`✓ ${fillText(t.proposalTrashed, { path })}`}</span>;
        return (
          <span key={i}>
            {"✓ "}
            <button type="button" className="sv-link-btn" onClick={() => openDocument(path)}>
              {fillText(t.proposalOpen, { path })}
            </button>
          </span>
        );
      })}
    </div>
  );
}
