// GET /api/sessions?date=YYYY-MM-DD: the receipts of the day's agent sessions;
// POST /api/sessions/:id/undo: reverts one session in a commit of its own.
import type { SessionList, SessionUndone } from "@sorvanta/contract/sessionRecords";
import type { FastifyInstance } from "fastify";
import { params, query } from "../http/schemaParts";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { sessionReceipts } from "./sessionReceipts";
import { undoSession } from "./sessionUndo";

export function sessionRoutes(app: FastifyInstance, s: VaultAccess): void {
  app.get<{ Querystring: { date?: string | string[] } }>(
    "/api/sessions",
    { schema: { querystring: query("date") } },
    async (req): Promise<SessionList> => {
      const date = [req.query.date ?? []].flat().at(-1);
      return sessionReceipts(s, date || undefined);
    },
  );
  app.post<{ Params: { id: string } }>(
    "/api/sessions/:id/undo",
    { schema: { params: params("id") } },
    async (req): Promise<SessionUndone> => undoSession(s, req.params.id),
  );
}
