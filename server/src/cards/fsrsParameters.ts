// The FSRS parameters a vault schedules with: the defaults until there are enough reviews, then
// those fitted to the reviews. The fit is derived data: made from the merged review logs in
// replay order (the first whole multiple of FIT_STEP reviews, so it changes only now and then),
// deterministically, so every device that has the same logs fits the same parameters. It is kept
// in the user's cache folder, not in the vault: nothing to sync or to conflict, and a deleted or
// stale file is simply fitted again from the logs.
//
// Fitting takes seconds for a large log, so it never runs inside a request: a request that finds
// no fit for the current reviews gets the defaults and starts one in the background, which lets
// the event loop run between its passes over the reviews.
import { createHash } from "node:crypto";
import { promises as fs } from "node:fs";
import { homedir } from "node:os";
import { join } from "node:path";
import type { FsrsParametersInfo } from "@sorvanta/contract/cardRecords";
import { writeFileAtomic } from "../vault/atomic";
import { fitFsrs, reviewSequences } from "./fsrsFit";
import { FSRS_DEFAULT_W } from "./fsrsSchedule";
import type { ReviewEntry } from "./reviewLog";

/** Reviews before the first fit: fewer leave the defaults closer to the truth than a fit. */
export const MIN_REVIEWS_TO_FIT = 400;
/** A new fit is made each time this many more reviews are in the logs. */
export const FIT_STEP = 400;
/** Raise when the fitting changes, so older files are fitted again. */
const FORMAT = 1;

export function fsrsParametersFile(vault: string, env: NodeJS.ProcessEnv = process.env): string {
  const base = env.XDG_CACHE_HOME && env.XDG_CACHE_HOME.startsWith("/") ? env.XDG_CACHE_HOME : join(homedir(), ".cache");
  return join(base, "sorvanta", `fsrs-${createHash("sha256").update(vault).digest("hex").slice(0, 16)}.json`);
}

/** Which reviews a fit is made from: the first `count` in replay order, named by a digest of them. */
export function fitBasis(ordered: readonly ReviewEntry[]): { count: number; digest: string } | null {
  const count = Math.floor(ordered.length / FIT_STEP) * FIT_STEP;
  if (count < MIN_REVIEWS_TO_FIT) return null;
  const hash = createHash("sha256");
  for (let i = 0; i < count; i++) {
    const e = ordered[i];
    hash.update(`${e.at}\t${e.device}\t${e.noteId}\t${e.rating}\t${e.day}\n`);
  }
  return { count, digest: hash.digest("hex") };
}

interface StoredFit {
  format: number;
  digest: string;
  count: number;
  w: number[];
  logLoss: number;
  startLogLoss: number;
}

export interface ParametersInUse {
  w: readonly number[];
  info: FsrsParametersInfo;
}

const nextTurn = () => new Promise<void>((resolve) => setImmediate(resolve));

export class FsrsParameters {
  private stored: StoredFit | null | undefined;
  private running: Promise<void> | null = null;
  private basisMemo: { ordered: readonly ReviewEntry[]; basis: ReturnType<typeof fitBasis> } | null = null;
  private runningDigest: string | null = null;
  /** A basis whose fit failed is not tried again until the reviews change. */
  private failedDigest: string | null = null;

  constructor(
    private readonly file: string,
    private readonly log: (line: string) => void,
  ) {}

  /** The parameters for these reviews (in replay order); starts a fit in the background when one is missing. */
  async forReviews(ordered: readonly ReviewEntry[]): Promise<ParametersInUse> {
    // The digest reads every review: worked out once per list of reviews (the caller keeps the list while the logs are unchanged).
    if (this.basisMemo?.ordered !== ordered) this.basisMemo = { ordered, basis: fitBasis(ordered) };
    const { basis } = this.basisMemo;
    const info = (source: "default" | "fitted", w: readonly number[], reviewsFitted: number): ParametersInUse => ({
      w,
      info: { source, reviewsFitted, reviewsNeeded: MIN_REVIEWS_TO_FIT, fitting: this.running !== null, w: [...w] },
    });
    if (!basis) return info("default", FSRS_DEFAULT_W, 0);
    const stored = await this.read();
    if (stored && stored.digest === basis.digest) return info("fitted", stored.w, stored.count);
    if (this.runningDigest !== basis.digest && this.failedDigest !== basis.digest) this.start(ordered.slice(0, basis.count), basis);
    return info("default", FSRS_DEFAULT_W, 0);
  }

  /** Settles when no fit is running (for tests and the command line). */
  async idle(): Promise<void> {
    while (this.running) await this.running;
  }

  private async read(): Promise<StoredFit | null> {
    if (this.stored !== undefined) return this.stored;
    try {
      const data = JSON.parse(await fs.readFile(this.file, "utf8")) as Partial<StoredFit>;
      const ok =
        data.format === FORMAT &&
        typeof data.digest === "string" &&
        Array.isArray(data.w) &&
        data.w.length === FSRS_DEFAULT_W.length &&
        data.w.every((x) => Number.isFinite(x));
      this.stored = ok ? (data as StoredFit) : null;
    } catch {
      this.stored = null;
    }
    return this.stored;
  }

  private start(reviews: ReviewEntry[], basis: { count: number; digest: string }): void {
    const previous = this.running ?? Promise.resolve();
    this.runningDigest = basis.digest;
    const run = previous
      .then(async () => {
        if (this.runningDigest !== basis.digest) return; // a newer basis came while waiting
        const started = Date.now();
        const fit = await fitFsrs(reviewSequences(reviews), { pause: nextTurn });
        const stored: StoredFit = { format: FORMAT, digest: basis.digest, count: basis.count, ...fit };
        await fs.mkdir(join(this.file, ".."), { recursive: true });
        await writeFileAtomic(this.file, JSON.stringify(stored) + "\n");
        this.stored = stored;
        this.log(
          `recall cards: fitted FSRS to ${basis.count} reviews in ${Date.now() - started} ms ` +
            `(log loss ${fit.startLogLoss.toFixed(4)} with the defaults, ${fit.logLoss.toFixed(4)} fitted)`,
        );
      })
      .catch((err: unknown) => {
        this.failedDigest = basis.digest;
        this.log(`recall cards: fitting FSRS failed: ${String(err)}`);
      })
      .finally(() => {
        if (this.running === run) {
          this.running = null;
          this.runningDigest = null;
        }
      });
    this.running = run;
  }
}
