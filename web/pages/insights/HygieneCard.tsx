import type { CleanupFindings, DuplicateFinding, StaleTodo } from "@sorvanta/contract";
import { useState } from "react";
import { activateOnEnter } from "../../foundation/activateOnEnter";
import { listOf } from "../../foundation/recordFields";
import { uiTexts, type Locale } from "../../foundation/texts";

export interface HygieneCardProps {
  locale: Locale;
  findings: CleanupFindings | null;
  onCleanOrphans: () => void;
  onMerge: (pair: DuplicateFinding) => void;
  onOpenNote: (id: string) => void;
}

/** The question Merge asks first: which note stays, which goes. */
export function mergeQuestion(locale: Locale, pair: DuplicateFinding): string {
  return uiTexts[locale].mergeAsk.replaceAll("{keep}", pair.noteA.title).replaceAll("{drop}", pair.noteB.title);
}

/** Near-duplicates to merge (after a confirmation), stale to-dos to open, and orphan images to clean away. */
export function HygieneCard({ locale, findings, onCleanOrphans, onMerge, onOpenNote }: HygieneCardProps) {
  const zh = locale === "zh";
  const t = uiTexts[locale];
  // The pair whose Merge asks its question; the merge runs only on Yes.
  const [asking, setAsking] = useState<DuplicateFinding | null>(null);
  const orphans = listOf(findings?.orphanAssets);
  const duplicates = listOf<DuplicateFinding>(findings?.duplicates);
  const staleTodos = listOf<StaleTodo>(findings?.staleTodos);
  const clean = orphans.length === 0 && duplicates.length === 0 && staleTodos.length === 0;
  return (
    <section className="sv-card">
      <div className="sv-card-head">
        <h3>{`🧹 ${zh ? "过时 / 重复清理助手" : "Duplicate & Stale Hygiene"}`}</h3>
        {orphans.length > 0 && (
          <button type="button" onClick={onCleanOrphans}>
            {`Clean Orphan Assets (${orphans.length})`}
          </button>
        )}
      </div>
      {duplicates.map((pair, index) => (
        <div className="sv-review-item warn" key={index}>
          <div className="sv-review-body">
            <strong>{`${pair.noteA.title} ↔ ${pair.noteB.title}`}</strong>
            <p>{`Similarity: ${pair.score} · [${pair.noteA.project}]`}</p>
          </div>
          {asking === pair ? (
            <div className="sv-btn-row" role="group" aria-label={t.mergeYes}>
              <span>{mergeQuestion(locale, pair)}</span>
              <button
                type="button"
                className="primary"
                onClick={() => {
                  setAsking(null);
                  onMerge(pair);
                }}
              >
                {t.mergeYes}
              </button>
              <button type="button" onClick={() => setAsking(null)}>
                {t.mergeNo}
              </button>
            </div>
          ) : (
            <button type="button" className="primary" onClick={() => setAsking(pair)}>
              Merge
            </button>
          )}
        </div>
      ))}
      {staleTodos.map((todo) => (
        <div
          className="sv-note-row"
          key={todo.id}
          role="button"
          tabIndex={0}
          onClick={() => onOpenNote(todo.id)}
          onKeyDown={activateOnEnter(() => onOpenNote(todo.id))}
        >
          <span>
            {`⏳ [${todo.project}] `}
            <strong>{todo.title}</strong>
            {` (${todo.ageDays}d old)`}
          </span>
        </div>
      ))}
      {clean && <p className="sv-muted">{zh ? "笔记库非常干净，无重复或孤儿资产。" : "Vault is clean!"}</p>}
    </section>
  );
}
