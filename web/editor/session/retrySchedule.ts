// The next try of a failed save: one at a time, each wait twice the one before, up to a ceiling,
// so a server that is down or restarting is not hammered and one that comes back is found soon.
import type { Clock } from "./syncTypes";

export const FIRST_RETRY_MS = 1_000;
export const LONGEST_RETRY_MS = 30_000;

export function retryDelay(failures: number): number {
  return Math.min(FIRST_RETRY_MS * 2 ** Math.max(0, failures - 1), LONGEST_RETRY_MS);
}

export class RetrySchedule {
  private failures = 0;
  private cancelTimer: (() => void) | null = null;

  constructor(private readonly clock: Clock) {}

  /** True from a failure until a save lands or nothing is left to save. */
  get failing(): boolean {
    return this.failures > 0;
  }

  /** Counts a failure and runs `retry` after the wait it has earned; a later call replaces it. */
  failed(retry: () => void): void {
    this.failures += 1;
    this.cancelTimer?.();
    this.cancelTimer = this.clock.after(retryDelay(this.failures), () => {
      this.cancelTimer = null;
      retry();
    });
  }

  /** A new try is on its way: the scheduled one would only repeat it. */
  cancelPending(): void {
    this.cancelTimer?.();
    this.cancelTimer = null;
  }

  /** Everything is saved: the next failure starts again from the shortest wait. */
  settle(): void {
    this.cancelPending();
    this.failures = 0;
  }
}
