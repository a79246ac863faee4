// Per-document view state (folds) and canvas layout, kept under .sorvanta/views/ so they sync
// with the vault but never touch the document's own bytes.

import { createHash } from "node:crypto";
import type { VaultAccess } from "../vaultAccess/vaultAccess";

export const DEFAULT_LAYOUT = "logicalStructure";

export interface StoredView {
  path: string;
  layout?: string;
  folds?: Record<string, boolean>;
}

export function viewStatePath(docRel: string): string {
  return `.sorvanta/views/${createHash("sha256").update(docRel).digest("hex").slice(0, 24)}.json`;
}

export async function readView(ctx: VaultAccess, docRel: string): Promise<StoredView> {
  const file = await ctx.files.readFile(viewStatePath(docRel)).catch(() => null);
  if (!file) return { path: docRel };
  try {
    const parsed = JSON.parse(file.content) as StoredView;
    // Two paths sharing a file name prefix is next to impossible, but a mismatch must not leak.
    if (parsed && typeof parsed === "object" && parsed.path === docRel) return parsed;
  } catch {
    // A damaged view file only costs the folds.
  }
  return { path: docRel };
}

export async function updateView(ctx: VaultAccess, docRel: string, change: Partial<Omit<StoredView, "path">>): Promise<void> {
  const rel = viewStatePath(docRel);
  await ctx.files.withFileLock(rel, async () => {
    const current = await readView(ctx, docRel);
    const next: StoredView = { ...current, ...change, path: docRel };
    if (JSON.stringify(next) === JSON.stringify(current)) return;
    await ctx.files.writeFileAtomic(rel, `${JSON.stringify(next, null, 2)}\n`);
  });
}

/** Folds as the UI sends them: label path → expanded. Anything else is dropped. */
export function cleanFolds(value: unknown): Record<string, boolean> | null {
  if (!value || typeof value !== "object" || Array.isArray(value)) return null;
  const out: Record<string, boolean> = {};
  for (const [key, v] of Object.entries(value as Record<string, unknown>)) {
    if (typeof v === "boolean" && key.length <= 4000) out[key] = v;
  }
  return out;
}
