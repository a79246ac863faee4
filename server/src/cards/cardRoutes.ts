// GET /api/cards, POST /api/cards/{noteId}/review, the scheduler setting and the prediction scores.
import type { CardsAnswer, RecallAccuracyAnswer, ReviewAnswer, SchedulerAnswer } from "@sorvanta/contract/cardRecords";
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
  app.get("/api/cards/scheduler", async (): Promise<SchedulerAnswer> => cards.scheduler());
  app.put<{ Body: { scheduler?: unknown; desiredRetention?: unknown } }>(
    "/api/cards/scheduler",
    { schema: { body: body({ scheduler: checkedByDomain, desiredRetention: checkedByDomain }) } },
    async (req): Promise<SchedulerAnswer> => cards.setScheduler(req.body ?? {}),
  );
  app.get("/api/cards/accuracy", async (): Promise<RecallAccuracyAnswer> => cards.accuracy());
}
