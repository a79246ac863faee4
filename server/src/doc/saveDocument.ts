// PUT /api/doc: a text save or a mind-map save, applied only over the version it was based on.
// When the file changed meanwhile, the submitted text goes to a draft file and the answer shows
// the version on disk, so nobody's words are lost.

import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { badRequest, notFound, refused } from "../errors";
import { markdownToOutline, outlineToMarkdown, rootEditIgnored, type MindNode, type OutlineMeta } from "../outline";
import { documentPolicy } from "./documentPolicy";
import { documentRecord, type DocumentRecord } from "./documentRecord";
import { writeDraft } from "./draftFile";
import { readMindTree, readOutlineMeta } from "./readMindTree";
import { OwnSaveLog, saveOrigin } from "./ownSaves";
import { updateView } from "./viewStateStore";

export interface SaveBody {
  content?: unknown;
  mindTree?: unknown;
  outlineMeta?: unknown;
  baseHash?: unknown;
  layout?: unknown;
  source?: unknown;
  /** The document view (window or tab) that sent the save. */
  viewId?: unknown;
}

export interface SaveAnswer extends DocumentRecord {
  conflict: boolean;
  draftFile?: string;
}

const LAYOUT_NAME = /^[A-Za-z][A-Za-z0-9]{0,39}$/;

export async function saveDocument(ctx: VaultAccess, rel: string, body: SaveBody, ownSaves = new OwnSaveLog()): Promise<SaveAnswer> {
  const policy = documentPolicy(rel);
  if (policy.readonly) throw refused("read-only document", policy.readonlyReason ?? "This document cannot be changed.");
  if (typeof body.baseHash !== "string") throw badRequest("missing baseHash", "Send the hash of the version you edited as baseHash.");
  const baseHash = body.baseHash;
  if (body.layout !== undefined && (typeof body.layout !== "string" || !LAYOUT_NAME.test(body.layout))) {
    throw badRequest("invalid layout", "The layout must be the name of a mind-map layout, such as logicalStructure.");
  }

  let text: string;
  let treeBase: string | null = null;
  let tree: MindNode | null = null;
  let meta: OutlineMeta | null = null;
  const notes: string[] = [];
  if (body.mindTree !== undefined && body.mindTree !== null) {
    meta = readOutlineMeta(body.outlineMeta);
    tree = readMindTree(body.mindTree);
    text = outlineToMarkdown(tree, meta);
    treeBase = meta.baseHash;
    if (rootEditIgnored(tree, meta))
      notes.push("The centre of the map shows the document's name, which is not part of its text; that change was not saved.");
  } else if (typeof body.content === "string") {
    text = body.content;
  } else {
    throw badRequest("nothing to save", "Send the document's text as content, or the mind map as mindTree with its outlineMeta.");
  }

  const outcome = await ctx.files.withFileLock(rel, async () => {
    const current = await ctx.files.readFile(rel);
    if (!current) throw notFound("unknown document", `There is no document at ${rel}; it may have been moved or deleted.`);
    if (text === current.content) return { conflict: false };
    const stale = current.hash !== baseHash || (treeBase !== null && treeBase !== current.hash);
    const origin = saveOrigin(body.source, body.viewId);
    let toWrite = text;
    if (stale) {
      const base = treeBase ?? baseHash;
      const superseded = origin !== null && base === baseHash && ownSaves.leadsTo(rel, base, current.hash, origin);
      if (!superseded) return { conflict: true, draftFile: await writeDraft(ctx, rel, text) };
      // The map holds the earlier saves' nodes already: lay it over the version on disk.
      if (tree && meta) toWrite = outlineToMarkdown(tree, markdownToOutline(current.content, { title: meta.title }).outlineMeta);
    }
    if (toWrite === current.content) return { conflict: false };
    const written = await ctx.files.writeFileAtomic(rel, toWrite);
    if (origin) ownSaves.record(rel, current.hash, written, origin);
    return { conflict: false };
  });

  if (typeof body.layout === "string") await updateView(ctx, rel, { layout: body.layout });
  const disk = await ctx.files.readFile(rel);
  if (!disk) throw notFound("unknown document", `The document at ${rel} disappeared while it was being saved.`);
  const record = await documentRecord(ctx, rel, disk.content, disk.hash);
  const answer: SaveAnswer = { ...record, conflict: outcome.conflict, warnings: [...notes, ...record.warnings] };
  if (outcome.conflict && outcome.draftFile) {
    answer.draftFile = outcome.draftFile;
    answer.warnings = [`The document changed on disk before your save; your version was kept in ${outcome.draftFile}.`, ...answer.warnings];
  }
  return answer;
}
