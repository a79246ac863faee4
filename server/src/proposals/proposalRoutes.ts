import type { FastifyInstance } from "fastify";
import type { ProposalDecided } from "@sorvanta/contract/proposalRecords";
import { body, checkedByDomain, params } from "../http/schemaParts";
import type { Services } from "../services/services";

/** POST /api/proposals/{id}: the user approves or rejects an agent's proposal. */
export function proposalRoutes(app: FastifyInstance, s: Pick<Services, "proposals">): void {
  app.post<{ Params: { id: string }; Body: { action?: unknown } }>(
    "/api/proposals/:id",
    { schema: { params: params("id"), body: body({ action: checkedByDomain }) } },
    async (req): Promise<ProposalDecided> => {
      const { applied } = await s.proposals.decide(req.params.id, req.body?.action);
      return { ok: true, applied };
    },
  );
}
