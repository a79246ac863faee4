// PUT /api/doc: a text save or a mind-map save, applied only over the version it was based on.
// When the file changed meanwhile, the submitted text goes to a draft file and the answer shows
// the version on disk, so nobody's words are lost.

import type { ServerContext } from "../context";
import { badRequest, notFound, refused } from "../errors";
import { outlineToMarkdown } from "../outline";
import { documentPolicy } from "./documentPolicy";
import { documentRecord, type DocumentRecord } from "./documentRecord";
import { writeDraft } from "./draftFile";
import { readMindTree, readOutlineMeta } from "./readMindTree";
import { updateView } from "./viewStateStore";

export interface SaveBody {
  content?: unknown;
  mindTree?: unknown;
  outlineMeta?: unknown;
  baseHash?: unknown;
  layout?: unknown;
  source?: unknown;
}

export interface SaveAnswer extends DocumentRecord {
  conflict: boolean;
  draftFile?: string;
}

const LAYOUT_NAME = /^[A-Za-z][A-Za-z0-9]{0,39}$/;

export async function saveDocument(ctx: ServerContext, rel: string, body: SaveBody): Promise<SaveAnswer> {
  const policy = documentPolicy(rel);
  if (policy.readonly) throw refused("read-only document", policy.readonlyReason ?? "This document cannot be changed.");
  if (typeof body.baseHash !== "string") throw badRequest("missing baseHash", "Send the hash of the version you edited as baseHash.");
  const baseHash = body.baseHash;
  if (body.layout !== undefined && (typeof body.layout !== "string" || !LAYOUT_NAME.test(body.layout))) {
    throw badRequest("invalid layout", "The layout must be the name of a mind-map layout, such as logicalStructure.");
  }

  let text: string;
  let treeBase: string | null = null;
  if (body.mindTree !== undefined && body.mindTree !== null) {
    const meta = readOutlineMeta(body.outlineMeta);
    text = outlineToMarkdown(readMindTree(body.mindTree), meta);
    treeBase = meta.baseHash;
  } else if (typeof body.content === "string") {
    text = body.content;
  } else {
    throw badRequest("nothing to save", "Send the document's text as content, or the mind map as mindTree with its outlineMeta.");
  }

  const outcome = await ctx.withFileLock(rel, async () => {
    const current = await ctx.readFile(rel);
    if (!current) throw notFound("unknown document", `There is no document at ${rel}; it may have been moved or deleted.`);
    if (text === current.content) return { conflict: false };
    const stale = current.hash !== baseHash || (treeBase !== null && treeBase !== current.hash);
    if (stale) return { conflict: true, draftFile: await writeDraft(ctx, rel, text) };
    await ctx.writeFileAtomic(rel, text);
    return { conflict: false };
  });

  if (typeof body.layout === "string") await updateView(ctx, rel, { layout: body.layout });
  const disk = await ctx.readFile(rel);
  if (!disk) throw notFound("unknown document", `The document at ${rel} disappeared while it was being saved.`);
  const record = await documentRecord(ctx, rel, disk.content, disk.hash);
  const answer: SaveAnswer = { ...record, conflict: outcome.conflict };
  if (outcome.conflict && outcome.draftFile) {
    answer.draftFile = outcome.draftFile;
    answer.warnings = [`The document changed on disk before your save; your version was kept in ${outcome.draftFile}.`, ...record.warnings];
  }
  return answer;
}
