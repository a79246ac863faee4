// POST /api/assets/paste: stores a pasted image in the document's project, once per content.

import { createHash } from "node:crypto";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { ApiError, badRequest, refused } from "../errors";
import { documentPolicy, isMarkdownPath } from "../doc/documentPolicy";
import { assetsFolderFor, referenceFrom } from "./assetLocation";
import { decodeDataUrl } from "./dataUrl";
import { detectImageType } from "./imageType";
import type { PasteAnswer } from "@sorvanta/contract/documentRecords";
export type { PasteAnswer };

export const IMAGE_LIMIT_BYTES = 10 * 1024 * 1024;
/** Base64 grows the bytes by a third; leave room for the rest of the JSON body. */
export const PASTE_BODY_LIMIT = Math.ceil((IMAGE_LIMIT_BYTES * 4) / 3) + 64 * 1024;

export async function pasteImage(ctx: VaultAccess, targetPath: unknown, dataUrl: unknown): Promise<PasteAnswer> {
  if (typeof targetPath !== "string" || targetPath === "") {
    throw badRequest("missing target_path", "Send the document the image belongs to as target_path.");
  }
  const docRel = ctx.files.resolveVaultPath(targetPath).rel;
  if (!isMarkdownPath(docRel)) throw badRequest("not a document", `${docRel} is not a markdown document (.md).`);
  const policy = documentPolicy(docRel);
  if (policy.readonly) throw refused("read-only document", policy.readonlyReason ?? "This document cannot be changed.");

  const { mediaType, bytes } = decodeDataUrl(dataUrl);
  if (bytes.length > IMAGE_LIMIT_BYTES) {
    throw new ApiError(
      413,
      "image too large",
      `The image has ${(bytes.length / 1048576).toFixed(1)} MB; images up to ${IMAGE_LIMIT_BYTES / 1048576} MB can be pasted.`,
    );
  }
  const type = detectImageType(bytes);
  if (!type) throw badRequest("unsupported image", "Only PNG, JPEG, GIF and WebP images can be pasted.");

  const warnings: string[] = [];
  if (mediaType && mediaType !== type.mime) {
    warnings.push(`The image was sent as ${mediaType.slice(0, 60)} but is a ${type.ext.toUpperCase()}; it was stored as .${type.ext}.`);
  }
  const digest = createHash("sha256").update(bytes).digest("hex");
  const assetRel = `${assetsFolderFor(docRel)}/${digest.slice(0, 20)}.${type.ext}`;
  const existing = await ctx.files.withFileLock(assetRel, async () => {
    const present = await ctx.files.readFile(assetRel).catch(() => null);
    if (!present) await ctx.files.writeFileAtomic(assetRel, bytes);
    return present !== null;
  });
  const reference = referenceFrom(docRel, assetRel);
  return {
    path: reference,
    markdown: `![image](${reference})`,
    assetPath: assetRel,
    mediaType: type.mime,
    size: bytes.length,
    deduplicated: existing,
    warnings,
  };
}
