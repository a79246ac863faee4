import type { FastifyInstance } from "fastify";
import type { ServerContext } from "../../context";
import { decideProposal } from "../../proposals/proposalService";

export function proposalRoutes(app: FastifyInstance, ctx: ServerContext): void {
  app.post<{ Params: { id: string }; Body: { action?: unknown } }>("/api/proposals/:id", async (req) => {
    const { applied } = await decideProposal(ctx, req.params.id, req.body?.action);
    return { ok: true, applied };
  });
}
