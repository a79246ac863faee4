// The insights page's calls: evolution chains, the weekly report and vault hygiene.
import type { FastifyInstance } from "fastify";
import type { ServerContext } from "../context";
import { evolutionAnswer } from "./evolutionService";
import { cleanupFindings, removeOrphanAssets } from "./hygiene";
import { mergeNotes } from "./mergeNotes";
import { weeklyReport, weeklyReportAction } from "./weeklyService";

export function insightsRoutes(app: FastifyInstance, ctx: ServerContext): void {
  app.get<{ Querystring: { id?: string } }>("/api/evolution", async (req) => evolutionAnswer(ctx, req.query.id));
  app.get("/api/reports/weekly", async () => weeklyReport(ctx));
  app.post<{ Body: { saveToWork?: unknown } }>("/api/reports/weekly", async (req) => weeklyReportAction(ctx, req.body ?? {}));
  app.get("/api/cleanup", async () => cleanupFindings(ctx));
  app.post("/api/cleanup/orphan-assets", async () => removeOrphanAssets(ctx));
  app.post<{ Body: { keepId?: unknown; dropId?: unknown } }>("/api/cleanup/merge", async (req) => mergeNotes(ctx, req.body ?? {}));
}
