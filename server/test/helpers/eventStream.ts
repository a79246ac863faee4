// Subscribes to /api/events and collects `vault-changed` events as they arrive.
import { request } from "node:http";

export interface EventSubscription {
  events: Array<{ files: string[] }>;
  /** Resolves with the first event (from now on) whose files satisfy `match`. */
  waitFor(match: (files: string[]) => boolean, timeoutMs?: number): Promise<{ files: string[]; at: number }>;
  close(): void;
}

export function subscribeEvents(port: number): Promise<EventSubscription> {
  return new Promise((resolve, reject) => {
    const events: Array<{ files: string[] }> = [];
    const waiters: Array<{ match: (f: string[]) => boolean; done: (e: { files: string[]; at: number }) => void }> = [];
    const req = request(
      { host: "127.0.0.1", port, path: "/api/events", headers: { host: `127.0.0.1:${port}`, accept: "text/event-stream" } },
      (res) => {
        let buf = "";
        res.on("data", (d: Buffer) => {
          buf += d.toString();
          let at: number;
          while ((at = buf.indexOf("\n\n")) >= 0) {
            const block = buf.slice(0, at);
            buf = buf.slice(at + 2);
            const name = /^event: (.*)$/m.exec(block)?.[1];
            const data = /^data: (.*)$/m.exec(block)?.[1];
            if (name !== "vault-changed" || !data) continue;
            const ev = JSON.parse(data) as { files: string[] };
            events.push(ev);
            for (const w of [...waiters]) {
              if (w.match(ev.files)) {
                waiters.splice(waiters.indexOf(w), 1);
                w.done({ files: ev.files, at: Date.now() });
              }
            }
          }
        });
        resolve({
          events,
          waitFor(match, timeoutMs = 60_000) {
            return new Promise((done, fail) => {
              const timer = setTimeout(() => fail(new Error("no matching vault-changed event")), timeoutMs);
              waiters.push({ match, done: (e) => (clearTimeout(timer), done(e)) });
            });
          },
          close: () => req.destroy(),
        });
      },
    );
    req.on("error", reject);
    req.end();
  });
}
