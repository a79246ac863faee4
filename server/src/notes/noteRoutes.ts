import type { FastifyInstance } from "fastify";
import type { CreatedNote, DeletedNote, NoteRecord } from "@sorvanta/contract/noteRecords";
import { body, checkedByDomain, optionalText, params } from "../http/schemaParts";
import type { Services } from "../services/services";
import { noteRecord } from "./noteRecord";
import type { NoteInput, NotePatch } from "./noteService";

const noteId = params("id");
const newNote = body({
  project: optionalText,
  type: checkedByDomain,
  title: optionalText,
  conclusion: optionalText,
  bullets: { type: ["array", "null"] },
  cue: optionalText,
  tags: { type: ["string", "array", "null"] },
  commit: optionalText,
  supersedes: optionalText,
  // Ignored: notes made in the UI are the user's own.
  by: checkedByDomain,
});
const notePatch = body({ reviewed: checkedByDomain, status: checkedByDomain });

/** GET, POST, PATCH and DELETE of /api/notes. */
export function noteRoutes(app: FastifyInstance, s: Pick<Services, "index" | "notes">): void {
  app.get<{ Params: { id: string } }>("/api/notes/:id", { schema: { params: noteId } }, async (req): Promise<NoteRecord> => {
    // A link to a note merged into another leads to the note that took it in.
    const note = s.index.resolveNote(req.params.id) ?? s.notes.require(req.params.id);
    return noteRecord(s.index, note, req.params.id);
  });

  app.post<{ Body: NoteInput }>("/api/notes", { schema: { body: newNote } }, async (req, reply) => {
    // Notes made in the UI are the user's own, whatever the body claims.
    const { id, relPath } = await s.notes.create({ ...req.body, by: undefined });
    const created: CreatedNote = { id, relPath };
    return reply.code(201).send(created);
  });

  app.patch<{ Params: { id: string }; Body: NotePatch }>("/api/notes/:id", { schema: { params: noteId, body: notePatch } }, async (req) => {
    await s.notes.update(req.params.id, { reviewed: req.body?.reviewed, status: req.body?.status });
    return { ok: true };
  });

  app.delete<{ Params: { id: string } }>("/api/notes/:id", { schema: { params: noteId } }, async (req): Promise<DeletedNote> => {
    const { trashPath, undo } = await s.notes.delete(req.params.id);
    return { ok: true, trashPath, undo };
  });
}
