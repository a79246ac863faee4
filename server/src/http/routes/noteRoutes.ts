import type { FastifyInstance } from "fastify";
import type { ServerContext } from "../../context";
import { createNote, deleteNote, requireNote, updateNote, type NoteInput, type NotePatch } from "../../notes/noteService";
import { noteSummary } from "../../projects/projectService";

export function noteRoutes(app: FastifyInstance, ctx: ServerContext): void {
  app.get<{ Params: { id: string } }>("/api/notes/:id", async (req) => {
    // A link to a note merged into another leads to the note that took it in.
    const note = ctx.index.resolveNote(req.params.id) ?? requireNote(ctx, req.params.id);
    const answer: Record<string, unknown> = {
      ...noteSummary(note),
      file: note.relPath,
      bullets: note.bullets,
      cue: note.cue ?? "",
      supersedes: note.supersedes ?? null,
      commit: note.commit ?? null,
      archived: note.archived,
      hash: note.hash,
      mergedFrom: note.mergedFrom ?? [],
    };
    if (note.id !== req.params.id) answer.requestedId = req.params.id;
    // Other modules add their fields here (related notes, link previews, …).
    for (const enrich of ctx.noteEnrichers) Object.assign(answer, await enrich(note, ctx));
    return answer;
  });

  app.post<{ Body: NoteInput }>("/api/notes", async (req, reply) => {
    // Notes made in the UI are the user's own, whatever the body claims.
    const { id, relPath } = await createNote(ctx, { ...req.body, by: undefined });
    return reply.code(201).send({ id, relPath });
  });

  app.patch<{ Params: { id: string }; Body: NotePatch }>("/api/notes/:id", async (req) => {
    await updateNote(ctx, req.params.id, { reviewed: req.body?.reviewed, status: req.body?.status });
    return { ok: true };
  });

  app.delete<{ Params: { id: string } }>("/api/notes/:id", async (req) => {
    const trashPath = await deleteNote(ctx, req.params.id);
    return { ok: true, trashPath };
  });
}
