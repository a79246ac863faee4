// Keeps the requests being answered (event streams aside: they stay open), so that work which can
// wait begins once the first answers are out: loading the search index waits for every other
// request, setting up the vault watcher for all of them.
import type { IncomingMessage, ServerResponse } from "node:http";

export class RequestsInFlight {
  private readonly m_urls = new Map<ServerResponse, string>();
  private m_waiters: Array<() => void> = [];

  track(req: IncomingMessage, res: ServerResponse): void {
    const url = req.url ?? "";
    if (url.startsWith("/api/events")) return;
    this.m_urls.set(res, url);
    res.once("close", () => {
      this.m_urls.delete(res);
      for (const wake of this.m_waiters.splice(0)) wake();
    });
  }

  /**
   * Resolves once no request is being answered other than those `ignore` accepts, or after
   * `maxWaitMs` at the latest.
   */
  idle(maxWaitMs: number, ignore: (url: string) => boolean = () => false): Promise<void> {
    return new Promise((resolve) => {
      const timer = setTimeout(resolve, maxWaitMs);
      timer.unref?.();
      const check = () => {
        if ([...this.m_urls.values()].every(ignore)) {
          clearTimeout(timer);
          resolve();
        } else this.m_waiters.push(check);
      };
      check();
    });
  }
}
