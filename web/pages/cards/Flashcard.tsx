import type { CardRecord } from "@sorvanta/contract";
import { activateOnEnter } from "../../foundation/activateOnEnter";
import { listOf } from "../../foundation/recordFields";
import type { Locale } from "../../foundation/texts";

export interface FlashcardProps {
  locale: Locale;
  card: CardRecord;
  faceUp: boolean;
  onTurn: () => void;
  onOpenNote: (id: string) => void;
}

const oneDecimal = (x: unknown) => (typeof x === "number" && Number.isFinite(x) ? (Math.round(x * 10) / 10).toString() : "?");

/** The schedule as the scheduler in use sees it: SM-2's ease, or FSRS's stability and difficulty. */
export function scheduleLine(card: Pick<CardRecord, "scheduler" | "schedule">): string {
  const interval = `Interval: ${card.schedule.intervalDays}d`;
  if (card.scheduler === "fsrs")
    return `FSRS · ${interval} · S ${oneDecimal(card.schedule.stability)}d · D ${oneDecimal(card.schedule.difficulty)}`;
  return `SM-2 · ${interval} · EF ${card.schedule.easeFactor}`;
}

/** One card: the question on the front; face up, the note's title, conclusion and key points. */
export function Flashcard({ locale, card, faceUp, onTurn, onOpenNote }: FlashcardProps) {
  const zh = locale === "zh";
  const bullets = listOf<string>(card.bullets);
  return (
    <div
      className="sv-flashcard"
      data-testid="flashcard-box"
      role="button"
      tabIndex={0}
      onClick={onTurn}
      onKeyDown={activateOnEnter(onTurn)}
    >
      <div className="sv-note-meta">
        <span>{`[${card.project}] · ${card.type}`}</span>
        <span>{scheduleLine(card)}</span>
      </div>
      <h2 className="sv-card-prompt">{card.prompt}</h2>
      {faceUp ? (
        <div className="sv-card-answer" data-testid="flashcard-answer">
          <strong>{card.title}</strong>
          <p>{card.conclusion}</p>
          {bullets.length > 0 && (
            <ul>
              {bullets.map((point, index) => (
                <li key={index}>{point}</li>
              ))}
            </ul>
          )}
          <button
            type="button"
            className="sv-link-btn"
            // Opening the note never turns the card, also when the note cannot be opened.
            onClick={(event) => {
              event.stopPropagation();
              onOpenNote(card.noteId);
            }}
            onKeyDown={(event) => event.stopPropagation()}
          >
            {zh ? "打开原笔记 →" : "Open Note →"}
          </button>
        </div>
      ) : (
        <p className="sv-muted" data-testid="flashcard-reveal-hint">
          {zh ? "点击卡片翻转查看结论" : "Click card to reveal conclusion"}
        </p>
      )}
    </div>
  );
}
