// Counts the requests being answered (event streams aside: they stay open), so that work which
// can wait, such as setting up the vault watcher at start, begins once the first answers are out.
import type { IncomingMessage, ServerResponse } from "node:http";

export class RequestsInFlight {
  private m_count = 0;
  private m_waiters: Array<() => void> = [];

  track(req: IncomingMessage, res: ServerResponse): void {
    if (req.url?.startsWith("/api/events")) return;
    this.m_count++;
    res.once("close", () => {
      if (--this.m_count === 0) for (const wake of this.m_waiters.splice(0)) wake();
    });
  }

  /** Resolves once no request is being answered, or after `maxWaitMs` at the latest. */
  idle(maxWaitMs: number): Promise<void> {
    if (this.m_count === 0) return Promise.resolve();
    return new Promise((resolve) => {
      const timer = setTimeout(resolve, maxWaitMs);
      timer.unref?.();
      this.m_waiters.push(() => {
        clearTimeout(timer);
        resolve();
      });
    });
  }
}
