import type { FastifyInstance } from "fastify";
import type { DeletedLine, LoggedLine } from "@sorvanta/contract/journalRecords";
import { body, checkedByDomain, optionalText } from "../http/schemaParts";
import type { Services } from "../services/services";
import { logToJournal } from "./logToJournal";

interface JournalBody {
  text?: unknown;
  symbol?: unknown;
  project?: unknown;
  date?: unknown;
  raw?: unknown;
}

/** POST /api/journal (the quick bar) and DELETE /api/journal. */
export function journalRoutes(app: FastifyInstance, s: Pick<Services, "journal" | "notes">): void {
  app.post<{ Body: JournalBody }>(
    "/api/journal",
    { schema: { body: body({ text: optionalText, symbol: optionalText, project: checkedByDomain }) } },
    async (req, reply) => {
      const entry = await logToJournal(s, { text: req.body?.text, symbol: req.body?.symbol, project: req.body?.project });
      const logged: LoggedLine = { ok: true, entry };
      return reply.code(201).send(logged);
    },
  );
  app.delete<{ Body: JournalBody }>(
    "/api/journal",
    { schema: { body: body({ date: checkedByDomain, raw: checkedByDomain }) } },
    async (req): Promise<DeletedLine> => ({ ok: true, undo: await s.journal.delete(req.body?.date, req.body?.raw) }),
  );
}
