// Test support: a clock whose time moves only when the test says so.
import type { Clock } from "./syncTypes";

interface Timer {
  at: number;
  order: number;
  run(): void;
}

export class ManualClock implements Clock {
  now = 0;
  private timers: Timer[] = [];
  private made = 0;

  after(ms: number, run: () => void): () => void {
    const timer = { at: this.now + ms, order: (this.made += 1), run };
    this.timers.push(timer);
    return () => {
      this.timers = this.timers.filter((t) => t !== timer);
    };
  }

  /** When the next timer is due, or null when none is set. */
  get nextDue(): number | null {
    return this.timers.reduce<number | null>((soonest, t) => (soonest === null || t.at < soonest ? t.at : soonest), null);
  }

  /** Moves time on by `ms`, running the timers that fall due in order, `between` after each. */
  async advance(ms: number, between: () => Promise<void>): Promise<void> {
    const until = this.now + ms;
    for (;;) {
      const due = this.timers.filter((t) => t.at <= until).sort((a, b) => a.at - b.at || a.order - b.order)[0];
      if (!due) break;
      this.timers = this.timers.filter((t) => t !== due);
      this.now = due.at;
      due.run();
      await between();
    }
    this.now = until;
  }
}
