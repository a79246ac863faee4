import type { Chain } from "@sorvanta/contract";
import { Fragment } from "react";
import { activateOnEnter } from "../../foundation/activateOnEnter";
import { listOf } from "../../foundation/recordFields";
import type { Locale } from "../../foundation/texts";

export interface EvolutionCardProps {
  locale: Locale;
  chains: Chain[];
  onOpenNote: (id: string) => void;
}

/** Each chain as a row of notes, oldest left, the current head marked. */
export function EvolutionCard({ locale, chains, onOpenNote }: EvolutionCardProps) {
  const zh = locale === "zh";
  return (
    <section className="sv-card">
      <h3>{`🧬 ${zh ? "结论演变视图（Supersedes 推翻链）" : "Conclusion Evolution Chains"}`}</h3>
      {chains.map((chain) => (
        <div className="sv-evo-chain" data-testid="evo-chain" key={chain.headId}>
          <div className="sv-evo-steps">
            {listOf<Chain["steps"][number]>(chain.steps).map((step, index) => (
              <Fragment key={step.id}>
                {index > 0 && <span className="sv-evo-arrow">→</span>}
                <div
                  className={`sv-evo-node ${step.isCurrentHead ? "current" : "old"}`}
                  role="button"
                  tabIndex={0}
                  onClick={() => onOpenNote(step.id)}
                  onKeyDown={activateOnEnter(() => onOpenNote(step.id))}
                >
                  <div className="sv-note-meta">
                    <span>{step.created}</span>
                    <span>{step.isCurrentHead ? "✓ Current" : "Superseded"}</span>
                  </div>
                  <strong>{step.title}</strong>
                  <p>{step.conclusion}</p>
                </div>
              </Fragment>
            ))}
          </div>
        </div>
      ))}
      {chains.length === 0 && (
        <p className="sv-muted">
          {zh ? "暂无多步推翻链（当新结论推翻旧笔记 supersedes 时自动串联）。" : "No multi-step evolution chains yet."}
        </p>
      )}
    </section>
  );
}
