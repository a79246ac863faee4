// The insights page's calls: evolution chains, the weekly report and vault hygiene.
import type {
  CleanupFindings,
  EvolutionAnswer,
  MergeAnswer,
  NoteEvolution,
  OrphansRemoved,
  WeeklyReport,
} from "@sorvanta/contract/insightsRecords";
import type { FastifyInstance } from "fastify";
import { body, checkedByDomain, query } from "../http/schemaParts";
import type { Services } from "../services/services";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { evolutionAnswer } from "./evolutionService";
import { cleanupFindings, removeOrphanAssets } from "./hygiene";
import { mergeNotes } from "./mergeNotes";
import { weeklyReport, weeklyReportAction } from "./weeklyService";

export function insightsRoutes(app: FastifyInstance, s: VaultAccess & Pick<Services, "notesVersion">): void {
  app.get<{ Querystring: { id?: string } }>(
    "/api/evolution",
    { schema: { querystring: query("id") } },
    async (req): Promise<EvolutionAnswer | NoteEvolution> => evolutionAnswer(s, s.notesVersion, req.query.id),
  );
  app.get("/api/reports/weekly", async (): Promise<WeeklyReport> => weeklyReport(s));
  app.post<{ Body: { saveToWork?: unknown } }>(
    "/api/reports/weekly",
    { schema: { body: body({ saveToWork: checkedByDomain }) } },
    async (req): Promise<WeeklyReport> => weeklyReportAction(s, req.body ?? {}),
  );
  app.get("/api/cleanup", async (): Promise<CleanupFindings> => cleanupFindings(s, s.notesVersion));
  app.post("/api/cleanup/orphan-assets", async (): Promise<OrphansRemoved> => removeOrphanAssets(s));
  app.post<{ Body: { keepId?: unknown; dropId?: unknown } }>(
    "/api/cleanup/merge",
    { schema: { body: body({ keepId: checkedByDomain, dropId: checkedByDomain }) } },
    async (req): Promise<MergeAnswer> => mergeNotes(s, req.body ?? {}),
  );
}
