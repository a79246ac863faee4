// GET /api/cards and POST /api/cards/{noteId}/review.
import type { CardsAnswer, ReviewAnswer } from "@sorvanta/contract/cardRecords";
import type { FastifyInstance } from "fastify";
import { body, checkedByDomain, params } from "../http/schemaParts";
import type { Services } from "../services/services";

export function cardRoutes(app: FastifyInstance, { cards }: Pick<Services, "cards">): void {
  app.get("/api/cards", async (): Promise<CardsAnswer> => cards.due());
  app.post<{ Params: { noteId: string }; Body: { rating?: unknown } }>(
    "/api/cards/:noteId/review",
    { schema: { params: params("noteId"), body: body({ rating: checkedByDomain }) } },
    async (req): Promise<ReviewAnswer> => cards.review(req.params.noteId, req.body?.rating),
  );
}
