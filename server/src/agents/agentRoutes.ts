// POST /api/agents/connect {repoDir, scope: "project"} → {project, written, warnings}
import type { FastifyInstance } from "fastify";
import type { ServerContext } from "../context";
import { connectRepo, type ConnectBody } from "./connectRepo";

export function agentRoutes(app: FastifyInstance, ctx: ServerContext): void {
  app.post<{ Body: ConnectBody }>("/api/agents/connect", async (req) => connectRepo(ctx, req.body ?? {}));
}
