// The record the document page works with: the text, its version, the map and the advice.

import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { markdownToOutline, nestingTooDeep, type MindNode, type OutlineMeta } from "../outline";
import { frontMatterText } from "../outline/preamble";
import YAML from "yaml";
import { documentPolicy } from "./documentPolicy";
import { lintNote } from "./noteLint";
import { DEFAULT_LAYOUT, readView } from "./viewStateStore";
import type { DocumentRecord } from "@sorvanta/contract/documentRecords";
export type { DocumentRecord };

/** Past this size the map is not offered: nobody reads a tree that large, and it costs time. */
export const MAP_LIMIT_BYTES = 512 * 1024;

export async function documentRecord(ctx: VaultAccess, rel: string, content: string, hash: string): Promise<DocumentRecord> {
  const policy = documentPolicy(rel);
  const view = await readView(ctx, rel);
  const folds = view.folds ?? {};
  const warnings: string[] = [];
  if (policy.readonlyReason) warnings.push(policy.readonlyReason);

  const front = frontMatterText(content);
  let title = policy.fallbackTitle;
  if (front !== null) {
    try {
      const fields = YAML.parse(front, { schema: "core" }) as Record<string, unknown> | null;
      if (fields && typeof fields.title === "string" && fields.title.trim()) title = fields.title.trim();
    } catch (err) {
      warnings.push(
        `The front matter is not valid YAML (${(err as Error).message.split("\n")[0]}); lists will not show this document correctly.`,
      );
    }
  }

  let outlineMeta: OutlineMeta | null = null;
  let mindTree: MindNode | null = null;
  if (Buffer.byteLength(content) > MAP_LIMIT_BYTES) {
    warnings.push(`This document is too large for the mind map (over ${MAP_LIMIT_BYTES / 1024} KB); edit it as text.`);
  } else if (nestingTooDeep(content)) {
    warnings.push("This document is nested too deeply for the mind map; edit it as text.");
  } else {
    try {
      ({ mindTree, outlineMeta } = markdownToOutline(content, { title, folds }));
    } catch (err) {
      // Lists nested thousands deep exhaust the stack; the text stays fully editable.
      if (!(err instanceof RangeError)) throw err;
      warnings.push("This document is nested too deeply for the mind map; edit it as text.");
    }
  }

  const docLint = policy.isNote ? lintNote(content, (id) => ctx.index.resolveNote(id) !== undefined) : null;
  return {
    path: rel,
    content,
    hash,
    layout: view.layout ?? DEFAULT_LAYOUT,
    readonly: policy.readonly,
    outlineMeta,
    mindTree,
    viewState: { folds },
    warnings,
    docLint,
  };
}
