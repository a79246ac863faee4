// POST /api/undo, and the deleted notes a journal link may still name: look one up, restore it.
import type { DeletedNoteFound, RestoredNote, UndoDone } from "@sorvanta/contract/undoRecords";
import type { FastifyInstance } from "fastify";
import { body, checkedByDomain, params } from "../http/schemaParts";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { deletedNote, restoreDeletedNote } from "./deletedNotes";
import { undoAction } from "./undoAction";

export function undoRoutes(app: FastifyInstance, s: VaultAccess): void {
  app.post<{ Body: { undo?: unknown } }>(
    "/api/undo",
    { schema: { body: body({ undo: checkedByDomain }) } },
    async (req): Promise<UndoDone> => undoAction(s, req.body?.undo),
  );
  app.get<{ Params: { id: string } }>(
    "/api/deleted-notes/:id",
    { schema: { params: params("id") } },
    async (req): Promise<DeletedNoteFound> => deletedNote(s, req.params.id),
  );
  app.post<{ Params: { id: string } }>(
    "/api/deleted-notes/:id/restore",
    { schema: { params: params("id") } },
    async (req): Promise<RestoredNote> => restoreDeletedNote(s, req.params.id),
  );
}
