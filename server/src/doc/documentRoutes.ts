// Routes of the document page: load and save a document, its view state, note-link completion.

import type { FastifyInstance } from "fastify";
import type { ServerContext } from "../context";
import { badRequest, notFound } from "../errors";
import { isMarkdownPath } from "./documentPolicy";
import { documentRecord } from "./documentRecord";
import { suggestNotes } from "./noteSuggestions";
import { saveDocument, type SaveBody } from "./saveDocument";
import { OwnSaveLog } from "./ownSaves";
import { DOC_SAVE_BODY_LIMIT, DOC_SAVE_TOO_LARGE } from "./saveBodyLimit";
import { cleanFolds, updateView } from "./viewStateStore";

/** A document path from the request, confined to the vault and required to be markdown. */
export function documentPath(ctx: ServerContext, raw: unknown): string {
  if (typeof raw !== "string" || raw === "")
    throw badRequest("missing path", "Name the document by its vault path, e.g. projects/inbox/_index.md.");
  const { rel } = ctx.resolveVaultPath(raw);
  if (!isMarkdownPath(rel)) throw badRequest("not a document", `${rel} is not a markdown document (.md).`);
  return rel;
}

export function documentRoutes(app: FastifyInstance, ctx: ServerContext): void {
  const ownSaves = new OwnSaveLog();
  app.get<{ Querystring: { path?: string; id?: string } }>("/api/doc", async (req) => {
    let rel: string;
    if (req.query.id !== undefined && req.query.path === undefined) {
      const note = ctx.index.resolveNote(String(req.query.id));
      if (!note) throw notFound("unknown note", `There is no note with the id ${String(req.query.id).slice(0, 40)}.`);
      rel = note.relPath;
    } else {
      rel = documentPath(ctx, req.query.path);
    }
    const file = await ctx.readFile(rel);
    if (!file) throw notFound("unknown document", `There is no document at ${rel}.`);
    return documentRecord(ctx, rel, file.content, file.hash);
  });

  app.put<{ Body: SaveBody & { path?: unknown } }>(
    "/api/doc",
    { bodyLimit: DOC_SAVE_BODY_LIMIT, config: { tooLargeHint: DOC_SAVE_TOO_LARGE } },
    async (req) => {
      const body = req.body ?? {};
      return saveDocument(ctx, documentPath(ctx, body.path), body, ownSaves);
    },
  );

  app.put<{ Body: { path?: unknown; viewState?: { folds?: unknown } } }>("/api/doc/view-state", async (req) => {
    const rel = documentPath(ctx, req.body?.path);
    const folds = cleanFolds(req.body?.viewState?.folds);
    if (!folds) throw badRequest("invalid view state", "Send the view state as {folds: {labelPath: true|false}}.");
    await updateView(ctx, rel, { folds });
    return { ok: true };
  });

  app.get<{ Querystring: { q?: string } }>("/api/autocomplete", async (req) => {
    const q = typeof req.query.q === "string" ? req.query.q.slice(0, 100) : "";
    return suggestNotes(ctx.index.listNotes(), q);
  });
}
