// GET /api/cards and POST /api/cards/{noteId}/review.
import type { FastifyInstance } from "fastify";
import type { ServerContext } from "../context";
import { listDueCards, recordReview } from "./cardService";

export function cardRoutes(app: FastifyInstance, ctx: ServerContext): void {
  app.get("/api/cards", async () => listDueCards(ctx));
  app.post<{ Params: { noteId: string }; Body: { rating?: unknown } }>("/api/cards/:noteId/review", async (req) =>
    recordReview(ctx, req.params.noteId, req.body?.rating),
  );
}
