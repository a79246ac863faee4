import type { CalibrationBin, PredictionScore, RecallAccuracyAnswer } from "@sorvanta/contract";
import { useEffect, useState } from "react";
import { apiRequest } from "../../foundation/api";
import { fieldOf, listOf, numberOf } from "../../foundation/recordFields";
import type { Locale } from "../../foundation/texts";

export interface RecallAccuracyProps {
  locale: Locale;
  /** Loaded again whenever this changes (the cards' answer after each review). */
  refreshOn: unknown;
}

const TABLE_STYLE = { width: "100%", borderCollapse: "collapse", textAlign: "left", margin: "8px 0" } as const;
const NAMES: Record<string, string> = { sm2: "SM-2", fsrs: "FSRS" };
const fixed = (x: unknown, digits: number) => (typeof x === "number" && Number.isFinite(x) ? x.toFixed(digits) : "–");
const percent = (x: unknown) => (typeof x === "number" && Number.isFinite(x) ? `${Math.round(x * 100)}%` : "–");

/** For the person's own reviews: how well SM-2 and FSRS would have predicted each answer. */
export function RecallAccuracy({ locale, refreshOn }: RecallAccuracyProps) {
  const zh = locale === "zh";
  const [answer, setAnswer] = useState<RecallAccuracyAnswer | null>(null);

  useEffect(() => {
    if (refreshOn === null || refreshOn === undefined) return;
    let live = true;
    apiRequest<RecallAccuracyAnswer>("/api/cards/accuracy").then(
      (next) => live && setAnswer(next),
      () => undefined, // an older server has no scores: the section stays away
    );
    return () => {
      live = false;
    };
  }, [refreshOn]);

  const scores = listOf<PredictionScore>(answer?.scores);
  if (!answer || scores.length === 0) return null;
  const reviews = numberOf(scores[0].reviews);
  const parameters = answer.parameters;
  const fitted = fieldOf(parameters, "source") === "fitted";
  const binsOf = (name: string) => listOf<CalibrationBin>(scores.find((s) => s.scheduler === name)?.bins);
  const lowerEdges = [...new Set(scores.flatMap((s) => listOf<CalibrationBin>(s.bins).map((b) => b.from)))].sort((a, b) => a - b);

  return (
    <section className="sv-card" data-testid="recall-accuracy">
      <div className="sv-card-head">
        <h3>{zh ? "📈 哪个调度算法更懂你的记忆" : "📈 How well each scheduler predicts your answers"}</h3>
      </div>
      {reviews === 0 ? (
        <p className="sv-muted">
          {zh
            ? "还没有可评估的复习：每张卡片第二次复习起才有预测。"
            : "No reviews to score yet: a card's answers are predicted from its second review on."}
        </p>
      ) : (
        <>
          <p className="sv-muted">
            {zh
              ? `基于你的 ${reviews} 次复习（每张卡片首次之后的复习）。对数损失越低越好；校准对比预测的记住概率与实际记住的比例。`
              : `Over your ${reviews} reviews (every review of a card after its first). Lower log loss is better; calibration compares the predicted chance of recall with how often you recalled.`}{" "}
            {fitted
              ? zh
                ? `FSRS 参数已根据你的 ${numberOf(fieldOf(parameters, "reviewsFitted"))} 次复习拟合，并在同样的复习上评估，所以它的数字略显乐观。`
                : `FSRS's parameters were fitted to ${numberOf(fieldOf(parameters, "reviewsFitted"))} of these same reviews, which flatters its figures a little.`
              : zh
                ? `FSRS 目前使用默认参数（满 ${numberOf(fieldOf(parameters, "reviewsNeeded"))} 次复习后根据你的记录拟合）。`
                : `FSRS uses its default parameters until there are ${numberOf(fieldOf(parameters, "reviewsNeeded"))} reviews to fit them to.`}
            {fieldOf(parameters, "fitting") === true && (zh ? " 正在后台拟合…" : " Fitting in the background…")}
          </p>
          <table className="sv-recall-table" style={TABLE_STYLE} data-testid="recall-scores">
            <thead>
              <tr>
                <th>{zh ? "调度算法" : "Scheduler"}</th>
                <th>{zh ? "对数损失" : "Log loss"}</th>
                <th>{zh ? "校准误差 (RMSE)" : "Calibration error (RMSE)"}</th>
              </tr>
            </thead>
            <tbody>
              {scores.map((s) => (
                <tr key={s.scheduler}>
                  <td>{NAMES[s.scheduler] ?? s.scheduler}</td>
                  <td>{fixed(s.logLoss, 3)}</td>
                  <td>{percent(s.rmseBins)}</td>
                </tr>
              ))}
            </tbody>
          </table>
          <table className="sv-recall-table" style={TABLE_STYLE} data-testid="recall-calibration">
            <thead>
              <tr>
                <th>{zh ? "预测记住概率" : "Predicted recall"}</th>
                {scores.map((s) => (
                  <th
                    key={s.scheduler}
                  >{`${NAMES[s.scheduler] ?? s.scheduler}: ${zh ? "预测 → 实际（次数）" : "predicted → recalled (reviews)"}`}</th>
                ))}
              </tr>
            </thead>
            <tbody>
              {lowerEdges.map((from) => (
                <tr key={from}>
                  <td>{`${Math.round(from * 100)}–${Math.round(from * 100) + 10}%`}</td>
                  {scores.map((s) => {
                    const bin = binsOf(s.scheduler).find((b) => b.from === from);
                    return <td key={s.scheduler}>{bin ? `${percent(bin.predicted)} → ${percent(bin.recalled)} (${bin.reviews})` : "–"}</td>;
                  })}
                </tr>
              ))}
            </tbody>
          </table>
        </>
      )}
    </section>
  );
}
