import type { VaultChanged } from "@sorvanta/contract/vaultRecords";
import type { FastifyInstance } from "fastify";
import type { ChangeBus } from "./changeBus";

const HEARTBEAT_MS = 25_000;

/** GET /api/events: server-sent `vault-changed` events with data {files}. */
export function eventRoutes(app: FastifyInstance, s: { changes: ChangeBus }): void {
  app.get("/api/events", (req, reply) => {
    reply.hijack();
    const res = reply.raw;
    res.writeHead(200, {
      "content-type": "text/event-stream; charset=utf-8",
      "cache-control": "no-cache",
      connection: "keep-alive",
      "x-content-type-options": "nosniff",
    });
    res.write(": connected\n\n");
    const unsubscribe = s.changes.subscribe((files) => {
      const data: VaultChanged = { files };
      res.write(`event: vault-changed\ndata: ${JSON.stringify(data)}\n\n`);
    });
    const beat = setInterval(() => res.write(": keep-alive\n\n"), HEARTBEAT_MS);
    req.raw.on("close", () => {
      clearInterval(beat);
      unsubscribe();
    });
  });
}
