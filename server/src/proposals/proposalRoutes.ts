import type { FastifyInstance } from "fastify";
import type { ProposalDecided, ProposalDetail } from "@sorvanta/contract/proposalRecords";
import { body, checkedByDomain, params } from "../http/schemaParts";
import type { Services } from "../services/services";

/** GET /api/proposals/{id}: what approving would change; POST: the user approves or rejects it. */
export function proposalRoutes(app: FastifyInstance, s: Pick<Services, "proposals">): void {
  app.get<{ Params: { id: string } }>("/api/proposals/:id", { schema: { params: params("id") } }, (req): Promise<ProposalDetail> =>
    s.proposals.detail(req.params.id),
  );
  app.post<{ Params: { id: string }; Body: { action?: unknown } }>(
    "/api/proposals/:id",
    { schema: { params: params("id"), body: body({ action: checkedByDomain }) } },
    (req): Promise<ProposalDecided> => s.proposals.decide(req.params.id, req.body?.action),
  );
}
