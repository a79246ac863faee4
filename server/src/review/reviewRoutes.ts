// POST /api/notes/{id}/compress: the Today page's compress action.
import type { FastifyInstance } from "fastify";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { compressNote } from "./compressNote";

export function reviewRoutes(app: FastifyInstance, vault: VaultAccess): void {
  app.post<{ Params: { id: string } }>("/api/notes/:id/compress", async (req) => compressNote(vault, req.params.id));
}
