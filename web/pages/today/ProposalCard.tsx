import type { ProposalDetail, ProposalSummary } from "@sorvanta/contract";
import { useState } from "react";
import { uiTexts, type Locale } from "../../foundation/texts";
import type { ProposalDecision } from "./proposalActions";
import { ProposalDiff } from "./ProposalDiff";
import { useProposalDetail } from "./useProposalDetail";

export interface ProposalCardProps {
  locale: Locale;
  proposal: ProposalSummary;
  /** How many approvals were refused because the document changed since; each opens the card and reads it again. */
  staleRefusals: number;
  onDecide: (proposal: ProposalSummary, action: ProposalDecision) => void;
  loadProposal: (id: string) => Promise<ProposalDetail>;
}

/** One pending proposal: its summary and author, Approve and Reject, and, opened, what it would change. */
export function ProposalCard({ locale, proposal, staleRefusals, onDecide, loadProposal }: ProposalCardProps) {
  const t = uiTexts[locale];
  const [open, setOpen] = useState(false);
  const [refusalsSeen, setRefusalsSeen] = useState(staleRefusals);
  if (staleRefusals !== refusalsSeen) {
    setRefusalsSeen(staleRefusals);
    setOpen(true);
  }
  // A refused approval is a fresh look: the document is read again.
  const state = useProposalDetail(proposal.id, open, staleRefusals, loadProposal, t.proposalShow);
  const stale = staleRefusals > 0 || (state.status === "ready" && state.detail.stale);
  return (
    <div className="sv-review-item warn sv-proposal" data-testid={`proposal-${proposal.id}`}>
      <div>
        <strong>{proposal.summary}</strong> <span className="sv-author-tag">{proposal.author}</span>
      </div>
      <div className="sv-btn-row">
        <button type="button" className="primary" onClick={() => onDecide(proposal, "approve")}>
          {t.approve}
        </button>
        <button type="button" onClick={() => onDecide(proposal, "reject")}>
          {t.reject}
        </button>
        <button type="button" className="sv-link-btn" aria-expanded={open} onClick={() => setOpen(!open)}>
          {open ? t.proposalHide : t.proposalShow}
        </button>
      </div>
      {open && (
        <div className="sv-proposal-changes">
          {stale && (
            <p className="sv-proposal-stale" role="alert">
              {t.proposalStale}
            </p>
          )}
          {state.status === "loading" && <p className="sv-muted">{t.proposalLoading}</p>}
          {state.status === "failed" && <p className="sv-proposal-stale">{state.text}</p>}
          {state.status === "ready" && <ProposalDiff key={staleRefusals} locale={locale} detail={state.detail} />}
        </div>
      )}
    </div>
  );
}
