// POST /api/notes/{id}/compress: the Today page's compress action.
import type { CompressAnswer } from "@sorvanta/contract/noteRecords";
import type { FastifyInstance } from "fastify";
import { params } from "../http/schemaParts";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { compressNote } from "./compressNote";

export function reviewRoutes(app: FastifyInstance, vault: VaultAccess): void {
  app.post<{ Params: { id: string } }>(
    "/api/notes/:id/compress",
    { schema: { params: params("id") } },
    async (req): Promise<CompressAnswer> => compressNote(vault, req.params.id),
  );
}
