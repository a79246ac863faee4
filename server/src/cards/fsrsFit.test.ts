import { describe, expect, it } from "vitest";
import { fitFsrs, meanLogLoss, reviewSequences, type ReviewSequence } from "./fsrsFit";
import { FSRS_DEFAULT_W, fsrsAlgorithm } from "./fsrsSchedule";
import type { ReviewEntry } from "./reviewLog";

// A learner whose memory follows FSRS with parameters unlike the defaults: they forget faster at
// first (low initial stabilities), gain less from each success, and their curve decays more steeply.
const TRUE_W = FSRS_DEFAULT_W.map((x, i) => {
  if (i <= 3) return x * 0.4;
  if (i === 8) return x - 0.5;
  if (i === 20) return 0.45;
  return x;
});

function seeded(seed: number) {
  let s = seed >>> 0;
  return () => {
    s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
    return s / 2 ** 32;
  };
}

/** Reviews of `cards` cards, each shown at an interval aimed at a varying retention (so the curve can be seen). */
function simulate(cards: number, reviewsPerCard: number, seed: number): ReviewSequence[] {
  const truth = fsrsAlgorithm(TRUE_W);
  const random = seeded(seed);
  const out: ReviewSequence[] = [];
  for (let c = 0; c < cards; c++) {
    const elapsed = [0];
    const ratings = [random() < 0.3 ? 1 : 3];
    let state = truth.next_state(null, 0, ratings[0]);
    for (let k = 1; k < reviewsPerCard; k++) {
      const aim = 0.6 + 0.35 * random();
      const gap = Math.max(1, Math.round(state.stability * ((aim ** (1 / -0.45) - 1) / (0.9 ** (1 / -0.45) - 1))));
      const r = truth.forgetting_curve(gap, state.stability);
      const u = random();
      const rating = random() < r ? (u < 0.15 ? 2 : u > 0.9 ? 4 : 3) : 1;
      elapsed.push(gap);
      ratings.push(rating);
      state = truth.next_state(state, gap, rating, r);
    }
    out.push({ elapsed, ratings });
  }
  return out;
}

describe("fitting FSRS to reviews", () => {
  it("recovers a learner's forgetting: the fit predicts unseen reviews about as well as the true parameters", async () => {
    const train = simulate(400, 12, 1);
    const unseen = simulate(400, 12, 2);
    const fit = await fitFsrs(train);
    const truthLoss = meanLogLoss(TRUE_W, unseen);
    const defaultLoss = meanLogLoss(FSRS_DEFAULT_W, unseen);
    const fittedLoss = meanLogLoss(fit.w, unseen);
    expect(fit.logLoss).toBeLessThan(fit.startLogLoss);
    expect(fittedLoss).toBeLessThan(defaultLoss - 0.01);
    // Most of the gap between the defaults and the truth is closed.
    expect(fittedLoss - truthLoss).toBeLessThan((defaultLoss - truthLoss) * 0.3);
    // The steeper curve and the lower initial stability are found.
    expect(fit.w[20]).toBeGreaterThan(FSRS_DEFAULT_W[20] + 0.1);
    expect(fit.w[2]).toBeLessThan(FSRS_DEFAULT_W[2]);
  });

  it("is deterministic, and keeps the defaults when nothing can be predicted", async () => {
    const data = simulate(60, 6, 3);
    expect((await fitFsrs(data, { steps: 20 })).w).toEqual((await fitFsrs(data, { steps: 20 })).w);
    const firstsOnly = await fitFsrs([{ elapsed: [0], ratings: [3] }]);
    expect(firstsOnly.w).toEqual([...fsrsAlgorithm(FSRS_DEFAULT_W).parameters.w]);
  });

  it("builds each card's sequence in replay order, with the days between reviews and no review whose day is no date", () => {
    const e = (noteId: string, day: string, rating: ReviewEntry["rating"]): ReviewEntry => ({
      at: `${day}T08:00:00.000Z`,
      day,
      noteId,
      rating,
      device: "d",
    });
    const seqs = reviewSequences([
      e("a", "2026-03-01", "good"),
      e("b", "2026-03-01", "again"),
      e("a", "2026-03-04", "hard"),
      e("a", "not-a-day", "easy"),
      e("a", "2026-03-14", "easy"),
    ]);
    expect(seqs).toEqual([
      { elapsed: [0, 3, 10], ratings: [3, 2, 4] },
      { elapsed: [0], ratings: [1] },
    ]);
  });
});
