import type { FastifyInstance } from "fastify";
import type { ServerContext } from "../../context";
import { deleteJournalLine } from "../../journal/journalService";
import { logToJournal } from "../../journal/logToJournal";

interface JournalBody {
  text?: unknown;
  symbol?: unknown;
  project?: unknown;
  date?: unknown;
  raw?: unknown;
}

export function journalRoutes(app: FastifyInstance, ctx: ServerContext): void {
  app.post<{ Body: JournalBody }>("/api/journal", async (req, reply) => {
    const entry = await logToJournal(ctx, { text: req.body?.text, symbol: req.body?.symbol, project: req.body?.project });
    return reply.code(201).send({ ok: true, entry });
  });
  app.delete<{ Body: JournalBody }>("/api/journal", async (req) => {
    await deleteJournalLine(ctx, req.body?.date, req.body?.raw);
    return { ok: true };
  });
}
