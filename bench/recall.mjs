// Recall cards: SM-2 against FSRS fitted to the learner's own reviews, on simulated learners whose
// memory is known, and the time to fit FSRS to 100,000 reviews.
//
// A learner: 1,000 cards, 20 new a day, every due card reviewed every day for a year. Their memory
// follows FSRS's model with parameters of their own: "typical" has the parameters FSRS ships as
// its defaults (fitted to many people's reviews); "fast forgetter" loses new cards twice as fast
// and their curve falls more steeply. A review is recalled with the true chance of recall at that
// moment and then graded good (80 %), hard (10 %) or easy (10 %); "again" when not recalled. The
// first sight of a card is its learning: "again" one time in four, else good. "Typical, uneven
// cards" has cards that differ from the first sight on (again 25 %, hard 10 %, good 50 %, easy
// 15 %) and grades a recalled card hard more often the harder it was to recall (½(1 − r)) and
// easy more often the easier (0.15 r²). The schedulers are the
// server's own modules (bundled from server/src/cards). FSRS starts from its defaults and is
// fitted with the app's fitting to all reviews so far at 400 reviews, then each time they have
// doubled (the app refits every 400 reviews; doubling keeps the bench to minutes).
//
// Figures: reviews over the year (first sights included); recall at review = the share of reviews
// (after the first sight) answered other than "again", which is what a desired retention aims
// at; knowledge = the learner's mean chance of recalling a started card, over every day of the
// year (what they would know if asked about a card at random). FSRS's reviews at SM-2's level of
// each are interpolated between the desired retentions tried, for FSRS as the app runs it and for
// FSRS given the learner's true parameters from the start (the best a fit could reach).
// Goals: FSRS reaches SM-2's retention with ≤ 0.8 × SM-2's reviews; fitting 100,000 reviews ≤ 10 s.
import { build } from "esbuild";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const CARDS = Number(process.env.BENCH_CARDS ?? 1000);
const DAYS = Number(process.env.BENCH_DAYS ?? 365);
const NEW_PER_DAY = 20;
const FIT_REVIEWS = Number(process.env.BENCH_FIT_REVIEWS ?? 100_000);
const RETENTIONS = [0.85, 0.9, 0.93, 0.96];
const work = mkdtempSync(join(tmpdir(), "sorvanta-bench-recall-"));

const modulePath = join(work, "cards.mjs");
await build({
  stdin: {
    contents: [
      `export { applyGrade, NEW_SCHEDULE } from "./src/cards/sm2.ts";`,
      `export { applyFsrsGrade, fsrsAlgorithm, FSRS_DEFAULT_W } from "./src/cards/fsrsSchedule.ts";`,
      `export { fitFsrs, reviewSequences, meanLogLoss } from "./src/cards/fsrsFit.ts";`,
      `export { addDays, daysBetween } from "./src/vault/clock.ts";`,
    ].join("\n"),
    resolveDir: join(here, "../server"),
    loader: "ts",
  },
  outfile: modulePath,
  bundle: true,
  platform: "node",
  format: "esm",
  target: "node20",
  logLevel: "warning",
});
const {
  applyGrade,
  NEW_SCHEDULE,
  applyFsrsGrade,
  fsrsAlgorithm,
  FSRS_DEFAULT_W,
  fitFsrs,
  reviewSequences,
  meanLogLoss,
  addDays,
  daysBetween,
} = await import(pathToFileURL(modulePath).href);

/** The grade of one review: the learner recalls with chance `r` (a first sight is learning). */
function evenGrade(random, firstSight, r) {
  if (firstSight) return random() < 0.25 ? "again" : "good";
  if (random() >= r) return "again";
  const u = random();
  return u < 0.1 ? "hard" : u < 0.2 ? "easy" : "good";
}

/** Cards that differ (first sights spread over all four grades) and grades that follow the effort of recall. */
function unevenGrade(random, firstSight, r) {
  if (firstSight) {
    const u = random();
    return u < 0.25 ? "again" : u < 0.35 ? "hard" : u < 0.85 ? "good" : "easy";
  }
  if (random() >= r) return "again";
  const u = random();
  return u < 0.5 * (1 - r) ? "hard" : u > 1 - 0.15 * r * r ? "easy" : "good";
}

const FAST_W = FSRS_DEFAULT_W.map((x, i) => (i <= 3 ? x * 0.5 : i === 8 ? x - 0.3 : i === 20 ? 0.4 : x));
const LEARNERS = [
  { name: "typical", w: [...FSRS_DEFAULT_W], grade: evenGrade },
  { name: "fast forgetter", w: FAST_W, grade: evenGrade },
  { name: "typical, uneven cards", w: [...FSRS_DEFAULT_W], grade: unevenGrade },
];
const RATING = { again: 1, hard: 2, good: 3, easy: 4 };
const START = "2026-01-01";

function seeded(seed) {
  let s = seed >>> 0;
  return () => (s = (Math.imul(s, 1664525) + 1013904223) >>> 0) / 2 ** 32;
}

/**
 * A year of daily reviews under one scheduler. `scheduler.stepFor(entries)` answers the step
 * function to use from then on; it is asked again whenever `scheduler.wantsRefit(entries)`.
 */
async function simulate(truth, grade, scheduler) {
  const random = seeded(42);
  const schedule = new Array(CARDS).fill(NEW_SCHEDULE);
  const memory = new Array(CARDS).fill(null);
  const lastDay = new Array(CARDS).fill(-1);
  const entries = [];
  let step = await scheduler.stepFor(entries);
  let reviews = 0;
  let recalled = 0;
  let knowledge = 0;
  for (let d = 0; d < DAYS; d++) {
    if (scheduler.wantsRefit(entries)) step = await scheduler.stepFor(entries);
    const day = addDays(START, d);
    const started = Math.min(CARDS, (d + 1) * NEW_PER_DAY);
    for (let c = 0; c < started; c++) {
      const s = schedule[c];
      if (s.dueDay !== null && s.dueDay > day) continue;
      const first = memory[c] === null;
      const elapsed = first ? 0 : d - lastDay[c];
      const r = first ? undefined : truth.forgetting_curve(elapsed, memory[c].stability);
      const g = grade(random, first, r);
      if (!first) {
        reviews++;
        if (g !== "again") recalled++;
      }
      memory[c] = truth.next_state(memory[c], elapsed, RATING[g], r);
      lastDay[c] = d;
      schedule[c] = step(s, g, day);
      entries.push({ at: `${day}T09:00:00.000Z`, day, noteId: String(c), rating: g, device: "bench" });
    }
    // At the day's end: the chance of recalling each started card now.
    let sum = 0;
    for (let c = 0; c < started; c++) if (memory[c]) sum += truth.forgetting_curve(d + 1 - lastDay[c], memory[c].stability);
    knowledge += sum / started / DAYS;
  }
  return { reviews: reviews + Math.min(CARDS, DAYS * NEW_PER_DAY), recallAtReview: recalled / reviews, knowledge };
}

const sm2 = { stepFor: () => applyGrade, wantsRefit: () => false };
const fitTimes = [];
function fsrs(desiredRetention) {
  let fittedAt = 0;
  return {
    wantsRefit: (entries) => entries.length >= Math.max(400, 2 * fittedAt),
    async stepFor(entries) {
      let w = FSRS_DEFAULT_W;
      if (entries.length >= 400) {
        const t = performance.now();
        w = (await fitFsrs(reviewSequences(entries))).w;
        fitTimes.push({ reviews: entries.length, ms: performance.now() - t });
        fittedAt = entries.length;
      }
      const algorithm = fsrsAlgorithm(w, desiredRetention);
      return (before, g, day) => applyFsrsGrade(algorithm, before, g, day);
    },
  };
}

/** FSRS with the learner's true parameters from the start: the best any fit could do. */
function fsrsKnowing(w, desiredRetention) {
  const algorithm = fsrsAlgorithm(w, desiredRetention);
  return { wantsRefit: () => false, stepFor: () => (before, g, day) => applyFsrsGrade(algorithm, before, g, day) };
}

/** FSRS's reviews where its `key` figure equals `target`, interpolated between the runs around it. */
function reviewsAt(runs, key, target) {
  const sorted = [...runs].sort((a, b) => a[key] - b[key]);
  for (let i = 1; i < sorted.length; i++) {
    const [a, b] = [sorted[i - 1], sorted[i]];
    if (a[key] <= target && target <= b[key]) return a.reviews + ((b.reviews - a.reviews) * (target - a[key])) / (b[key] - a[key]);
  }
  return null;
}

const pct = (x) => `${(x * 100).toFixed(1)} %`;
const row = (name, r, base) =>
  console.log(
    `  ${name.padEnd(24)} reviews ${String(r.reviews).padStart(7)}${base ? `  (${(r.reviews / base.reviews).toFixed(2)} × SM-2)` : "              "}` +
      `  recall at review ${pct(r.recallAtReview)}  knowledge ${pct(r.knowledge)}`,
  );

console.log(`Recall: ${CARDS} cards, ${NEW_PER_DAY} new a day, ${DAYS} days of daily reviews`);
for (const learner of LEARNERS) {
  const truth = fsrsAlgorithm(learner.w, 0.9);
  console.log(` learner "${learner.name}"`);
  const base = await simulate(truth, learner.grade, sm2);
  row("SM-2", base);
  const fitted = [];
  const knowing = [];
  for (const desired of RETENTIONS) {
    const r = await simulate(truth, learner.grade, fsrs(desired));
    fitted.push(r);
    row(`FSRS, desired ${desired}`, r, base);
    knowing.push(await simulate(truth, learner.grade, fsrsKnowing(learner.w, desired)));
  }
  for (const [key, label] of [
    ["recallAtReview", "recall at review"],
    ["knowledge", "knowledge"],
  ]) {
    const ratio = (runs) => {
      const at = reviewsAt(runs, key, base[key]);
      return at === null ? "outside the retentions tried" : `${Math.round(at)} reviews, ${(at / base.reviews).toFixed(2)} × SM-2's`;
    };
    console.log(
      `  at SM-2's ${label} (${pct(base[key])}): FSRS fitted needs ${ratio(fitted)} (goal ≤ 0.80); knowing the true parameters, ${ratio(knowing)}`,
    );
  }
}

// Fitting: the app's fit on FIT_REVIEWS reviews of a simulated "fast forgetter" scheduled by FSRS.
const truth = fsrsAlgorithm(FAST_W, 0.9);
const bigLog = [];
{
  const random = seeded(7);
  const scheduler = fsrsAlgorithm(FSRS_DEFAULT_W, 0.9);
  for (let c = 0; bigLog.length < FIT_REVIEWS; c++) {
    let mem = null;
    let s = NEW_SCHEDULE;
    let day = addDays(START, Math.floor(random() * 365));
    for (let k = 0; k < 40 && bigLog.length < FIT_REVIEWS; k++) {
      const elapsed = s.lastReviewDay === null ? 0 : daysBetween(s.lastReviewDay, day);
      const r = mem ? truth.forgetting_curve(elapsed, mem.stability) : undefined;
      const g = evenGrade(random, mem === null, r);
      mem = truth.next_state(mem, elapsed, RATING[g], r);
      s = applyFsrsGrade(scheduler, s, g, day);
      bigLog.push({ at: `${day}T09:00:00.000Z`, day, noteId: String(c), rating: g, device: "bench" });
      day = s.dueDay;
    }
  }
}
const seqs = reviewSequences(bigLog);
const t0 = performance.now();
const fit = await fitFsrs(seqs);
const fitMs = performance.now() - t0;
console.log(
  `  fitting ${bigLog.length} reviews of ${seqs.length} cards: ${(fitMs / 1000).toFixed(1)} s (goal ≤ 10 s); log loss ` +
    `${fit.startLogLoss.toFixed(4)} with the defaults, ${fit.logLoss.toFixed(4)} fitted, ${meanLogLoss(FAST_W, seqs).toFixed(4)} with the true parameters`,
);
const slowest = fitTimes.reduce((a, b) => (b.ms > a.ms ? b : a), { reviews: 0, ms: 0 });
console.log(
  `  refits during the simulations: ${fitTimes.length}, the slowest ${slowest.reviews} reviews in ${(slowest.ms / 1000).toFixed(1)} s`,
);
rmSync(work, { recursive: true, force: true });
