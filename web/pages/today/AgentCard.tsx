import { uiTexts, type Locale } from "../../foundation/texts";
import type { NoteSummary, ProposalSummary } from "@sorvanta/contract";
import { typeSymbol } from "../shared/typeSymbol";
import type { ProposalDecision } from "./todayActions";

export interface AgentCardProps {
  locale: Locale;
  proposals: ProposalSummary[];
  agentNotes: NoteSummary[];
  onOpenNote: (id: string) => void;
  onDecide: (id: string, action: ProposalDecision) => void;
  onKeep: (id: string) => void;
  onCompress: (id: string) => void;
  onDelete: (id: string) => void;
}

export function AgentCard(props: AgentCardProps) {
  const { locale, proposals, agentNotes, onOpenNote, onDecide, onKeep, onCompress, onDelete } = props;
  const t = uiTexts[locale];
  return (
    <section className="sv-card">
      <div className="sv-card-head">
        <h3>{`✨ ${t.todayAgentInbox}`}</h3>
      </div>
      {proposals.length > 0 && (
        <div className="sv-proposals-box">
          <h4>{t.pendingConfirm}</h4>
          {proposals.map((proposal) => (
            <div className="sv-review-item warn" key={proposal.id}>
              <div>
                <strong>{proposal.summary}</strong> <span className="sv-author-tag">{proposal.author}</span>
              </div>
              <div className="sv-btn-row">
                <button type="button" className="primary" onClick={() => onDecide(proposal.id, "approve")}>
                  {t.approve}
                </button>
                <button type="button" onClick={() => onDecide(proposal.id, "reject")}>
                  {t.reject}
                </button>
              </div>
            </div>
          ))}
        </div>
      )}
      <div className="sv-review-list" data-testid="agent-review-list">
        {agentNotes.map((note) => (
          <div className="sv-review-item" key={note.id}>
            <div className="sv-review-body" onClick={() => onOpenNote(note.id)}>
              <div className="sv-note-meta">
                <span>{`${typeSymbol(note.type) ?? "·"} ${note.project}/${note.type}`}</span>
                <span className="sv-author-tag">{note.by}</span>
              </div>
              <strong>{note.title}</strong>
              <p>{note.conclusion}</p>
            </div>
            <div className="sv-btn-row">
              <button type="button" className="primary" data-testid={`keep-${note.id}`} onClick={() => onKeep(note.id)}>
                {t.keep}
              </button>
              <button type="button" onClick={() => onCompress(note.id)}>
                {t.compress}
              </button>
              <button type="button" className="danger" onClick={() => onDelete(note.id)}>
                {t.delete}
              </button>
            </div>
          </div>
        ))}
      </div>
      {agentNotes.length === 0 && <p className="sv-muted">{t.todayAgentEmpty}</p>}
    </section>
  );
}
