import type { FastifyInstance } from "fastify";
import type { ServerContext } from "../../context";
import { buildToday } from "../../today/todayData";
import { confirmFresh } from "../../today/freshness";

export function todayRoutes(app: FastifyInstance, ctx: ServerContext): void {
  app.get("/api/today", async () => buildToday(ctx));
  app.post<{ Body: { path?: unknown } | undefined }>("/api/docs/confirm-fresh", async (req) => confirmFresh(ctx, req.body?.path));
}
