// POST /api/queue/run: the model works through the waiting tasks; results become proposals.
import type { QueueRun } from "@sorvanta/contract/bootstrapRecords";
import type { FastifyInstance } from "fastify";
import type { Services } from "../services/services";

export async function queueRoutes(app: FastifyInstance, { modelQueue: queue }: Pick<Services, "modelQueue">): Promise<void> {
  // The queue reads its file and follows the vault index from here on, as the app starts serving.
  await queue.load();
  app.post("/api/queue/run", async (): Promise<QueueRun> => queue.run());
}
