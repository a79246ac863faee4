import type { ProposalDecided, ProposalSummary } from "@sorvanta/contract";
import { useState } from "react";
import { uiTexts, type Locale } from "../../foundation/texts";
import { fillText } from "./fillText";
import type { DecisionOutcome, ProposalActions, ProposalDecision } from "./proposalActions";
import { ProposalCard } from "./ProposalCard";

export interface ProposalsBoxProps {
  locale: Locale;
  proposals: ProposalSummary[];
  actions: ProposalActions;
  /** What the approvals of one click changed, as the server answered. */
  onApproved: (decided: ProposalDecided[]) => void;
}

/** The proposals grouped by author, in the order the server lists them. */
export function byAuthor(proposals: ProposalSummary[]): [string, ProposalSummary[]][] {
  const groups = new Map<string, ProposalSummary[]>();
  for (const proposal of proposals) groups.set(proposal.author, [...(groups.get(proposal.author) ?? []), proposal]);
  return [...groups];
}

/** The pending confirmations: one card per proposal, and for an agent with several, Approve all after a question. */
export function ProposalsBox({ locale, proposals, actions, onApproved }: ProposalsBoxProps) {
  const t = uiTexts[locale];
  const [staleRefusals, setStaleRefusals] = useState<ReadonlyMap<string, number>>(new Map());
  const [asking, setAsking] = useState<string | null>(null);

  const took = (decided: ProposalSummary[], outcomes: DecisionOutcome[]) => {
    const approved = outcomes.flatMap((o) => (o.ok && o.decided.applied !== false ? [o.decided] : []));
    const stale = decided.filter((_, i) => {
      const outcome = outcomes[i];
      return !outcome.ok && outcome.stale;
    });
    if (stale.length) {
      setStaleRefusals((prev) => {
        const next = new Map(prev);
        for (const p of stale) next.set(p.id, (next.get(p.id) ?? 0) + 1);
        return next;
      });
    }
    if (approved.length) onApproved(approved);
  };
  const decide = async (proposal: ProposalSummary, action: ProposalDecision) => {
    took([proposal], [await actions.decideProposal(proposal, action)]);
  };
  const approveAll = async (author: string, group: ProposalSummary[]) => {
    setAsking(null);
    took(group, await actions.approveAll(author, group));
  };

  return (
    <div className="sv-proposals-box">
      <h4>{t.pendingConfirm}</h4>
      {byAuthor(proposals).map(([author, group]) => (
        <div key={author} data-testid={`proposals-by-${author}`}>
          {group.length > 1 && (
            <div className="sv-btn-row sv-approve-all">
              {asking === author ? (
                <>
                  <span>{fillText(t.approveAllAsk, { n: group.length, author })}</span>
                  <button type="button" className="primary" onClick={() => void approveAll(author, group)}>
                    {t.approveAllYes}
                  </button>
                  <button type="button" onClick={() => setAsking(null)}>
                    {t.approveAllNo}
                  </button>
                </>
              ) : (
                <button type="button" onClick={() => setAsking(author)}>
                  {fillText(t.approveAll, { author })}
                </button>
              )}
            </div>
          )}
          {group.map((proposal) => (
            <ProposalCard
              key={proposal.id}
              locale={locale}
              proposal={proposal}
              staleRefusals={staleRefusals.get(proposal.id) ?? 0}
              onDecide={(p, action) => void decide(p, action)}
              loadProposal={actions.loadProposal}
            />
          ))}
        </div>
      ))}
    </div>
  );
}
