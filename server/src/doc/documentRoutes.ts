// Routes of the document page: load and save a document, its view state, note-link completion.

import type { DocumentRecord, SaveAnswer } from "@sorvanta/contract/documentRecords";
import type { NoteSuggestion } from "@sorvanta/contract/noteRecords";
import type { FastifyInstance } from "fastify";
import { body, checkedByDomain, query } from "../http/schemaParts";
import type { Services } from "../services/services";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { badRequest, notFound } from "../errors";
import { documentPath } from "./documentPath";
import { documentRecord } from "./documentRecord";
import { suggestNotes } from "./noteSuggestions";
import { saveDocument, type SaveBody } from "./saveDocument";
import { DOC_SAVE_BODY_LIMIT, DOC_SAVE_TOO_LARGE } from "./saveBodyLimit";
import { cleanFolds, updateView } from "./viewStateStore";

const saveBody = body({
  path: checkedByDomain,
  content: checkedByDomain,
  mindTree: checkedByDomain,
  outlineMeta: checkedByDomain,
  baseHash: checkedByDomain,
  layout: checkedByDomain,
  // Unknown origins are saves like any other (no echo detection), not failures.
  source: checkedByDomain,
  viewId: checkedByDomain,
});
const viewStateBody = body({ path: checkedByDomain, viewState: checkedByDomain });

export function documentRoutes(app: FastifyInstance, ctx: VaultAccess & Pick<Services, "ownSaves">): void {
  app.get<{ Querystring: { path?: string; id?: string } }>(
    "/api/doc",
    { schema: { querystring: query("path", "id") } },
    async (req): Promise<DocumentRecord> => {
      let rel: string;
      if (req.query.id !== undefined && req.query.path === undefined) {
        const note = ctx.index.resolveNote(String(req.query.id));
        if (!note) throw notFound("unknown note", `There is no note with the id ${String(req.query.id).slice(0, 40)}.`);
        rel = note.relPath;
      } else {
        rel = documentPath(ctx.files, req.query.path);
      }
      const file = await ctx.files.readFile(rel);
      if (!file) throw notFound("unknown document", `There is no document at ${rel}.`);
      return documentRecord(ctx, rel, file.content, file.hash);
    },
  );

  app.put<{ Body: SaveBody & { path?: unknown } }>(
    "/api/doc",
    { bodyLimit: DOC_SAVE_BODY_LIMIT, config: { tooLargeHint: DOC_SAVE_TOO_LARGE }, schema: { body: saveBody } },
    async (req): Promise<SaveAnswer> => {
      const body = req.body ?? {};
      return saveDocument(ctx, documentPath(ctx.files, body.path), body, ctx.ownSaves);
    },
  );

  app.put<{ Body: { path?: unknown; viewState?: { folds?: unknown } } }>(
    "/api/doc/view-state",
    { schema: { body: viewStateBody } },
    async (req) => {
      const rel = documentPath(ctx.files, req.body?.path);
      const folds = cleanFolds(req.body?.viewState?.folds);
      if (!folds) throw badRequest("invalid view state", "Send the view state as {folds: {labelPath: true|false}}.");
      await updateView(ctx, rel, { folds });
      return { ok: true };
    },
  );

  app.get<{ Querystring: { q?: string } }>(
    "/api/autocomplete",
    { schema: { querystring: query("q") } },
    async (req): Promise<NoteSuggestion[]> => {
      const q = typeof req.query.q === "string" ? req.query.q.slice(0, 100) : "";
      return suggestNotes(ctx.index.listNotes(), q);
    },
  );
}
