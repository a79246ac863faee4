// POST /api/queue/run: the model works through the waiting tasks; results become proposals.
import type { FastifyInstance } from "fastify";
import type { ServerContext } from "../context";
import { modelQueue } from "./modelQueue";

export async function queueRoutes(app: FastifyInstance, ctx: ServerContext): Promise<void> {
  const queue = modelQueue(ctx);
  await queue.load();
  app.post("/api/queue/run", async () => queue.run());
}
