// Fits FSRS's parameters to a person's own reviews: gradient descent (Adam) on the log loss of the
// recall each review predicted. The memory model is ts-fsrs's own (`next_state` and
// `forgetting_curve` of an algorithm built with the candidate parameters), so what is fitted is
// exactly what schedules. The gradient is taken by forward differences, one extra pass per
// parameter; the native optimizer that does this with automatic differentiation cannot ship in
// the server's single bundled file.
//
// Deterministic: no clock and no unseeded randomness, so two devices fitting the same merged log
// get the same parameters, and so the same schedule.
import { CLAMP_PARAMETERS } from "ts-fsrs";
import { FSRS_DEFAULT_W, FSRS_RATING, fsrsAlgorithm } from "./fsrsSchedule";
import type { Grade } from "@sorvanta/contract/cardRecords";
import { daysBetween } from "../vault/clock";
import type { ReviewEntry } from "./reviewLog";

/** One card's reviews: days since the previous review (0 for the first) and the rating (1–4). */
export interface ReviewSequence {
  elapsed: number[];
  ratings: number[];
}

/** Per card, in replay order; reviews whose day is no date are left out, as the replay does. */
export function reviewSequences(ordered: readonly ReviewEntry[]): ReviewSequence[] {
  const byCard = new Map<string, ReviewSequence & { lastDay: string }>();
  for (const e of ordered) {
    const prev = byCard.get(e.noteId);
    const gap = prev ? daysBetween(prev.lastDay, e.day) : 0;
    if (!Number.isFinite(gap)) continue;
    const rating = FSRS_RATING[e.rating as Grade];
    if (!prev) byCard.set(e.noteId, { elapsed: [0], ratings: [rating], lastDay: e.day });
    else {
      prev.elapsed.push(Math.max(0, gap));
      prev.ratings.push(rating);
      prev.lastDay = e.day;
    }
  }
  return [...byCard.values()].map(({ elapsed, ratings }) => ({ elapsed, ratings }));
}

/** Reviews that have a prediction: all but each card's first. */
export const predictedCount = (seqs: readonly ReviewSequence[]) => seqs.reduce((n, s) => n + s.ratings.length - 1, 0);

const EPS = 1e-4;

/** Summed binary cross-entropy of the recall predicted before each review (after a card's first). */
export function summedLogLoss(w: readonly number[], seqs: readonly ReviewSequence[]): number {
  const algorithm = fsrsAlgorithm(w);
  let loss = 0;
  for (const { elapsed, ratings } of seqs) {
    let state = algorithm.next_state(null, 0, ratings[0]);
    for (let k = 1; k < ratings.length; k++) {
      const r = algorithm.forgetting_curve(elapsed[k], state.stability);
      const p = Math.min(1 - EPS, Math.max(EPS, r));
      loss -= ratings[k] > 1 ? Math.log(p) : Math.log(1 - p);
      state = algorithm.next_state(state, elapsed[k], ratings[k], r);
    }
  }
  return loss;
}

/** Mean log loss over the predicted reviews; NaN when there are none. */
export const meanLogLoss = (w: readonly number[], seqs: readonly ReviewSequence[]) => summedLogLoss(w, seqs) / predictedCount(seqs);

// Parameters fitted: the initial stabilities, difficulty, stability after recall and after a
// lapse, and the forgetting curve's decay. w17–w19 only act on same-day reviews, which a
// schedule in whole days never makes; they keep their defaults.
const FITTED = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 20];
// The initial stabilities span 0.001–100 days: they are fitted as logarithms, so a step is a ratio.
const LOG_SCALED = new Set([0, 1, 2, 3]);
const BOUNDS = CLAMP_PARAMETERS(2, false);
/**
 * How far each parameter may be expected to stray from its default (in the fitting's coordinates):
 * a factor of e for the initial stabilities, a fifth of the allowed range for the rest. The fit
 * minimises the log loss plus Σ((x − default)/spread)² / reviews: a Gaussian prior centred on the
 * defaults, which a few hundred reviews only move as far as they give reason to, and which a
 * large log outweighs. Without it a small log's fit chases its noise and schedules worse than
 * the defaults.
 */
const SPREAD = FITTED.map((i) => (LOG_SCALED.has(i) ? 1 : (BOUNDS[i][1] - BOUNDS[i][0]) / 5));

export interface FitOptions {
  /** Gradient steps; the learning rate falls to zero over them (cosine), so the last steps settle. */
  steps?: number;
  /** Reviews per step at most (whole cards are kept together); a small log is used whole each step. */
  batchReviews?: number;
  learningRate?: number;
  start?: readonly number[];
  /** Awaited between passes, so a caller can let other work run. */
  pause?: () => Promise<void>;
}

export interface FitResult {
  w: number[];
  /** Mean log loss with the fitted parameters and with the starting ones, over all the reviews. */
  logLoss: number;
  startLogLoss: number;
  reviews: number;
}

/** A small seeded generator (a linear congruential one): the same batches on every machine. */
function seeded(seed: number): () => number {
  let s = seed >>> 0;
  return () => {
    s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
    return s / 2 ** 32;
  };
}

const toCoord = (i: number, x: number) => (LOG_SCALED.has(i) ? Math.log(x) : x);
const fromCoord = (i: number, c: number) => {
  const x = LOG_SCALED.has(i) ? Math.exp(c) : c;
  return Math.min(BOUNDS[i][1], Math.max(BOUNDS[i][0], x));
};

/**
 * Fits the parameters to the sequences, starting from and drawn towards `start` (the defaults).
 * Answers `start` itself when the fit does not predict these reviews better.
 */
export async function fitFsrs(seqs: readonly ReviewSequence[], options: FitOptions = {}): Promise<FitResult> {
  const { steps = 150, batchReviews = 2048, learningRate = 0.04, start = FSRS_DEFAULT_W, pause } = options;
  const reviews = predictedCount(seqs);
  const startW = fsrsAlgorithm(start).parameters.w.slice();
  const startLogLoss = summedLogLoss(startW, seqs) / reviews;
  const usable = seqs.filter((s) => s.ratings.length > 1);
  if (reviews === 0) return { w: startW, logLoss: startLogLoss, startLogLoss, reviews };

  const coords = FITTED.map((i) => toCoord(i, startW[i]));
  const centre = coords.slice();
  const wOf = (c: readonly number[]) => {
    const w = startW.slice();
    FITTED.forEach((i, k) => (w[i] = fromCoord(i, c[k])));
    return w;
  };
  // Adam's moment estimates.
  const m = new Array<number>(coords.length).fill(0);
  const v = new Array<number>(coords.length).fill(0);
  const [beta1, beta2, h] = [0.9, 0.999, 1e-4];
  const random = seeded(0x5eed);
  // The cards in a shuffled order, taken a batch at a time and shuffled again when used up.
  const order = usable.map((_, i) => i);
  let next = order.length;
  const nextBatch = () => {
    const batch: ReviewSequence[] = [];
    let n = 0;
    while (n < batchReviews && batch.length < order.length) {
      if (next === order.length) {
        for (let i = order.length - 1; i > 0; i--) {
          const j = Math.floor(random() * (i + 1));
          [order[i], order[j]] = [order[j], order[i]];
        }
        next = 0;
      }
      const s = usable[order[next++]];
      batch.push(s);
      n += s.ratings.length - 1;
    }
    return { batch, n };
  };
  for (let step = 1; step <= steps; step++) {
    const { batch, n } = nextBatch();
    const base = summedLogLoss(wOf(coords), batch) / n;
    const grad = new Array<number>(coords.length);
    for (let k = 0; k < coords.length; k++) {
      if (pause) await pause();
      const moved = coords.slice();
      moved[k] += h;
      grad[k] = (summedLogLoss(wOf(moved), batch) / n - base) / h;
      grad[k] += (2 * (coords[k] - centre[k])) / (SPREAD[k] * SPREAD[k] * reviews);
    }
    const rate = learningRate * 0.5 * (1 + Math.cos((Math.PI * (step - 1)) / steps));
    for (let k = 0; k < coords.length; k++) {
      m[k] = beta1 * m[k] + (1 - beta1) * grad[k];
      v[k] = beta2 * v[k] + (1 - beta2) * grad[k] * grad[k];
      const mHat = m[k] / (1 - beta1 ** step);
      const vHat = v[k] / (1 - beta2 ** step);
      // Kept inside the bounds ts-fsrs would clip to, so the fitted values are the ones used.
      coords[k] = toCoord(FITTED[k], fromCoord(FITTED[k], coords[k] - (rate * mHat) / (Math.sqrt(vHat) + 1e-8)));
    }
  }
  const fitted = wOf(coords).map((x) => Math.round(x * 1e4) / 1e4);
  const logLoss = summedLogLoss(fitted, seqs) / reviews;
  return logLoss < startLogLoss
    ? { w: fitted, logLoss, startLogLoss, reviews }
    : { w: startW, logLoss: startLogLoss, startLogLoss, reviews };
}
