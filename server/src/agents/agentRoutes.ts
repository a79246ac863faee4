// POST /api/agents/connect {repoDir, scope: "project"} → {project, written, warnings}
import type { FastifyInstance } from "fastify";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { connectRepo, type ConnectBody } from "./connectRepo";

export function agentRoutes(app: FastifyInstance, vault: VaultAccess): void {
  app.post<{ Body: ConnectBody }>("/api/agents/connect", async (req) => connectRepo(vault, req.body ?? {}));
}
