import type { FastifyInstance } from "fastify";
import type { FreshConfirmed, TodayData } from "@sorvanta/contract/todayRecords";
import { body, checkedByDomain } from "../http/schemaParts";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { confirmFresh } from "./freshness";
import { buildToday } from "./todayData";

/** GET /api/today and POST /api/docs/confirm-fresh. */
export function todayRoutes(app: FastifyInstance, vault: VaultAccess): void {
  app.get("/api/today", async (): Promise<TodayData> => buildToday(vault));
  app.post<{ Body: { path?: unknown } | undefined }>(
    "/api/docs/confirm-fresh",
    { schema: { body: body({ path: checkedByDomain }) } },
    async (req): Promise<FreshConfirmed> => confirmFresh(vault, req.body?.path),
  );
}
