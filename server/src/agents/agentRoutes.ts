// POST /api/agents/connect {repoDir, scope: "project"} → {project, written, warnings}
import type { ConnectAnswer } from "@sorvanta/contract/vaultRecords";
import type { FastifyInstance } from "fastify";
import { body, checkedByDomain } from "../http/schemaParts";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { connectRepo, type ConnectBody } from "./connectRepo";

export function agentRoutes(app: FastifyInstance, vault: VaultAccess): void {
  app.post<{ Body: ConnectBody }>(
    "/api/agents/connect",
    { schema: { body: body({ repoDir: checkedByDomain, scope: checkedByDomain }) } },
    async (req): Promise<ConnectAnswer> => connectRepo(vault, req.body ?? {}),
  );
}
