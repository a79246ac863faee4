// POST /api/notes/{id}/compress: the Today page's compress action.
import type { FastifyInstance } from "fastify";
import type { ServerContext } from "../context";
import { compressNote } from "./compressNote";

export function reviewRoutes(app: FastifyInstance, ctx: ServerContext): void {
  app.post<{ Params: { id: string } }>("/api/notes/:id/compress", async (req) => compressNote(ctx, req.params.id));
}
