// How well each scheduler would have predicted the person's own answers: before every review of
// a card after its first, the chance of recall the scheduler gave, against what happened (any
// grade but "again" counts as recalled).
//
// FSRS predicts recall itself (its forgetting curve at the days since the last review). SM-2 has
// no such curve; it is read the way the public comparisons of schedulers read it: the interval it
// chose is where recall falls to 90 %, forgetting is exponential, so p = 0.9^(elapsed / interval).
import type { FSRSAlgorithm } from "ts-fsrs";
import type { CalibrationBin, PredictionScore, Schedule } from "@sorvanta/contract/cardRecords";
import { daysBetween } from "../vault/clock";
import { applyFsrsGrade, elapsedDays } from "./fsrsSchedule";
import type { ReviewEntry } from "./reviewLog";
import { applyGrade, NEW_SCHEDULE } from "./sm2";

const EPS = 1e-4;
const BINS = 10;

interface Prediction {
  p: number;
  recalled: boolean;
}

/** Log loss, calibration bins and their weighted RMSE for one scheduler's predictions. */
export function scorePredictions(scheduler: PredictionScore["scheduler"], predictions: readonly Prediction[]): PredictionScore {
  const sums = Array.from({ length: BINS }, () => ({ n: 0, p: 0, y: 0 }));
  let loss = 0;
  for (const { p, recalled } of predictions) {
    const q = Math.min(1 - EPS, Math.max(EPS, p));
    loss -= recalled ? Math.log(q) : Math.log(1 - q);
    const bin = sums[Math.min(BINS - 1, Math.floor(p * BINS))];
    bin.n++;
    bin.p += p;
    bin.y += recalled ? 1 : 0;
  }
  const bins: CalibrationBin[] = [];
  let squared = 0;
  sums.forEach((b, i) => {
    if (b.n === 0) return;
    const predicted = b.p / b.n;
    const recalled = b.y / b.n;
    squared += b.n * (predicted - recalled) ** 2;
    bins.push({ from: i / BINS, to: (i + 1) / BINS, reviews: b.n, predicted, recalled });
  });
  const n = predictions.length;
  return { scheduler, reviews: n, logLoss: n ? loss / n : null, rmseBins: n ? Math.sqrt(squared / n) : null, bins };
}

/** SM-2's and FSRS's scores over the reviews, in replay order. */
export function predictionScores(ordered: readonly ReviewEntry[], fsrs: FSRSAlgorithm): PredictionScore[] {
  const sm2 = new Map<string, Schedule>();
  const fs = new Map<string, Schedule>();
  const sm2Predictions: Prediction[] = [];
  const fsrsPredictions: Prediction[] = [];
  for (const e of ordered) {
    const beforeSm2 = sm2.get(e.noteId);
    const beforeFsrs = fs.get(e.noteId);
    let nextSm2: Schedule;
    let nextFsrs: Schedule;
    try {
      nextSm2 = applyGrade(beforeSm2 ?? NEW_SCHEDULE, e.rating, e.day);
      nextFsrs = applyFsrsGrade(fsrs, beforeFsrs ?? NEW_SCHEDULE, e.rating, e.day);
    } catch {
      continue; // a day that is no date: the replay skips it too
    }
    const recalled = e.rating !== "again";
    if (beforeSm2?.lastReviewDay) {
      const elapsed = Math.max(0, daysBetween(beforeSm2.lastReviewDay, e.day));
      sm2Predictions.push({ p: 0.9 ** (elapsed / beforeSm2.intervalDays), recalled });
    }
    if (beforeFsrs?.stability !== undefined) {
      fsrsPredictions.push({ p: fsrs.forgetting_curve(elapsedDays(beforeFsrs, e.day), beforeFsrs.stability), recalled });
    }
    sm2.set(e.noteId, nextSm2);
    fs.set(e.noteId, nextFsrs);
  }
  return [scorePredictions("sm2", sm2Predictions), scorePredictions("fsrs", fsrsPredictions)];
}
