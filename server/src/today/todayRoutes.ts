import type { FastifyInstance } from "fastify";
import { body, checkedByDomain } from "../http/schemaParts";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { confirmFresh } from "./freshness";
import { buildToday } from "./todayData";

/** GET /api/today and POST /api/docs/confirm-fresh. */
export function todayRoutes(app: FastifyInstance, vault: VaultAccess): void {
  app.get("/api/today", async () => buildToday(vault));
  app.post<{ Body: { path?: unknown } | undefined }>(
    "/api/docs/confirm-fresh",
    { schema: { body: body({ path: checkedByDomain }) } },
    async (req) => confirmFresh(vault, req.body?.path),
  );
}
