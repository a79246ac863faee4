import { useState } from "react";
import { uiTexts, type Locale } from "../../foundation/texts";
import type { NoteSummary, ProposalDecided, ProposalSummary } from "@sorvanta/contract";
import { typeSymbol } from "../shared/typeSymbol";
import { ApprovedLine } from "./ApprovedLine";
import type { ProposalActions } from "./proposalActions";
import { ProposalsBox } from "./ProposalsBox";

export interface AgentCardProps {
  locale: Locale;
  proposals: ProposalSummary[];
  agentNotes: NoteSummary[];
  onOpenNote: (id: string) => void;
  openDocument: (path: string) => void;
  proposalActions: ProposalActions;
  onKeep: (id: string) => void;
  onCompress: (id: string) => void;
  onDelete: (id: string) => void;
}

export function AgentCard(props: AgentCardProps) {
  const { locale, proposals, agentNotes, onOpenNote, openDocument, proposalActions, onKeep, onCompress, onDelete } = props;
  const t = uiTexts[locale];
  // What the last approval changed stays reachable after its card has left the list.
  const [approved, setApproved] = useState<ProposalDecided[]>([]);
  return (
    <section className="sv-card">
      <div className="sv-card-head">
        <h3>{`✨ ${t.todayAgentInbox}`}</h3>
      </div>
      {approved.length > 0 && <ApprovedLine locale={locale} approved={approved} openDocument={openDocument} />}
      {proposals.length > 0 && <ProposalsBox locale={locale} proposals={proposals} actions={proposalActions} onApproved={setApproved} />}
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
