// Image paste and the images a document references.

import type { PasteAnswer } from "@sorvanta/contract/documentRecords";
import { createReadStream, promises as fs } from "node:fs";
import type { FastifyInstance } from "fastify";
import { body, checkedByDomain, query } from "../http/schemaParts";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { badRequest, notFound } from "../errors";
import { referencedPath } from "./assetLocation";
import { mediaTypeOf } from "./imageType";
import { PASTE_BODY_LIMIT, pasteImage } from "./pasteImage";

/** A served SVG may not run script, load anything or navigate: it is shown as a picture only. */
export const SVG_POLICY = "default-src 'none'; style-src 'unsafe-inline'; img-src data:; sandbox";

export function assetRoutes(app: FastifyInstance, ctx: VaultAccess): void {
  app.post<{ Body: { target_path?: unknown; data_url?: unknown } }>(
    "/api/assets/paste",
    { bodyLimit: PASTE_BODY_LIMIT, schema: { body: body({ target_path: checkedByDomain, data_url: checkedByDomain }) } },
    async (req): Promise<PasteAnswer> => pasteImage(ctx, req.body?.target_path, req.body?.data_url),
  );

  app.get<{ Querystring: { doc?: string; rel?: string } }>(
    "/api/assets/raw",
    { schema: { querystring: query("doc", "rel") } },
    async (req, reply) => {
      const { doc, rel } = req.query;
      if (typeof doc !== "string" || doc === "" || typeof rel !== "string" || rel === "") {
        throw badRequest("missing doc or rel", "Ask for an image as /api/assets/raw?doc=<document path>&rel=<reference in it>.");
      }
      const docRel = ctx.files.resolveVaultPath(doc).rel;
      const { abs, rel: fileRel } = ctx.files.resolveVaultPath(referencedPath(docRel, rel));
      const stat = await fs.stat(abs).catch(() => null);
      if (!stat?.isFile()) throw notFound("unknown image", `There is no file ${fileRel} in the vault.`);
      const type = mediaTypeOf(fileRel);
      reply.header("content-type", type).header("x-content-type-options", "nosniff").header("cache-control", "no-cache");
      reply.header("content-length", String(stat.size));
      if (type === "image/svg+xml") reply.header("content-security-policy", SVG_POLICY);
      return reply.send(createReadStream(abs));
    },
  );
}
