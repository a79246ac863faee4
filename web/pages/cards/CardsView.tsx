import type { CardRecord, CardsAnswer, Grade } from "@sorvanta/contract";
import { useCallback, useEffect, useState } from "react";
import { apiRequest } from "../../foundation/api";
import { fieldOf, listOf, numberOf } from "../../foundation/recordFields";
import type { Locale } from "../../foundation/texts";
import { Flashcard } from "./Flashcard";
import { RecallAccuracy } from "./RecallAccuracy";

export interface CardsViewProps {
  locale: Locale;
  onOpenNote: (id: string) => void;
  onNotify: (message: string) => void;
}

const GRADE_BUTTONS: Array<{ grade: Grade; label: string; className?: string; testId?: string }> = [
  { grade: "again", label: "Again (1d)", className: "danger" },
  { grade: "hard", label: "Hard" },
  { grade: "good", label: "Good", className: "primary", testId: "card-grade-good" },
  { grade: "easy", label: "Easy" },
];

/** Recall cards: the first due card, turned over on click, graded and replaced by the next. */
export function CardsView({ locale, onOpenNote, onNotify }: CardsViewProps) {
  const zh = locale === "zh";
  const [answer, setAnswer] = useState<CardsAnswer | null>(null);
  const [faceUp, setFaceUp] = useState(false);
  const [grading, setGrading] = useState(false);

  // A failed load leaves the page as it was: before the first answer, zeros and the all-done line.
  const load = useCallback(async () => {
    try {
      const next = await apiRequest<CardsAnswer>("/api/cards");
      setAnswer(next);
      setFaceUp(false);
    } catch {
      // nothing to show
    }
  }, []);

  useEffect(() => {
    void load();
  }, [load]);

  const card: CardRecord | undefined = listOf<CardRecord>(answer?.cards)[0];
  const stats = answer?.stats;
  const schedulerName = fieldOf(answer?.setting, "scheduler") === "fsrs" ? "FSRS" : "SM-2";

  const grade = async (rating: Grade) => {
    if (!card || grading) return;
    setGrading(true);
    try {
      await apiRequest(`/api/cards/${encodeURIComponent(card.noteId)}/review`, { method: "POST", body: JSON.stringify({ rating }) });
    } catch {
      // The card stays face up and can be graded again.
      setGrading(false);
      return;
    }
    onNotify(zh ? `已记录复习反馈：${rating}` : `Reviewed: ${rating}`);
    await load();
    setGrading(false);
  };

  return (
    <div className="sv-page" data-testid="cards-view">
      <section className="sv-card">
        <div className="sv-card-head">
          <h3>{`🃏 ${zh ? `回忆卡片（${schedulerName} 间隔重复）` : `Recall Flashcards (${schedulerName})`}`}</h3>
          <div className="sv-btn-row">
            <span className="sv-author-tag">{`Due: ${numberOf(stats?.dueToday)}`}</span>
            <span className="sv-author-tag">{`Reviewed Today: ${numberOf(stats?.reviewedToday)}`}</span>
            <span className="sv-author-tag">{`Mastered (≥21d): ${numberOf(stats?.mastered)}`}</span>
          </div>
        </div>
        {card ? (
          <div className="sv-flashcard-stage">
            <Flashcard locale={locale} card={card} faceUp={faceUp} onTurn={() => setFaceUp((up) => !up)} onOpenNote={onOpenNote} />
            {faceUp && (
              <div className="sv-btn-row center" data-testid="flashcard-Actions">
                {GRADE_BUTTONS.map((b) => (
                  <button
                    key={b.grade}
                    type="button"
                    className={b.className}
                    data-testid={b.testId}
                    disabled={grading}
                    onClick={() => void grade(b.grade)}
                  >
                    {b.label}
                  </button>
                ))}
              </div>
            )}
          </div>
        ) : (
          <p className="sv-muted">{zh ? "🎉 今日待复习卡片已全部完成！" : "🎉 All due recall cards reviewed for today!"}</p>
        )}
      </section>
      <RecallAccuracy locale={locale} refreshOn={answer} />
    </div>
  );
}
