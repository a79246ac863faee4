// Adds `related` and `linkPreviews` to the note record (GET /api/notes/{id}).

import type { FastifyInstance } from "fastify";
import type { ServerContext } from "../context";
import type { IndexedNote } from "../index/vaultIndex";
import { linkPreviews } from "./linkPreviews";
import { relatedNotes, type MentionableLine } from "./relatedNotes";

export function relatedFields(note: IndexedNote, ctx: ServerContext): Record<string, unknown> {
  const journal: MentionableLine[] = [];
  for (const day of ctx.index.journalDays()) journal.push(...ctx.index.journalDay(day));
  const notes = ctx.index.listNotes();
  return {
    related: relatedNotes(note, notes, journal),
    linkPreviews: linkPreviews(note),
  };
}

/** Registration entry for http/features.ts: hooks the fields into the note record. */
export function relatedRoutes(_app: FastifyInstance, ctx: ServerContext): void {
  ctx.noteEnrichers.push(relatedFields);
}
