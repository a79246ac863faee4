// What kind of vault document a path is, and whether the UI may change it.

import { classifyVaultPath } from "../index/vaultPaths";

export interface DocumentPolicy {
  readonly: boolean;
  /** Why the document is read-only, said to the person. */
  readonlyReason?: string;
  /** Label of the map's root when the text has no single top heading. */
  fallbackTitle: string;
  isNote: boolean;
}

export function isMarkdownPath(rel: string): boolean {
  return /\.md$/i.test(rel);
}

export function documentPolicy(rel: string): DocumentPolicy {
  const what = classifyVaultPath(rel);
  const base = rel.split("/").pop()!.replace(/\.md$/i, "");
  const fallbackTitle = what.kind === "journal" ? what.date : what.kind === "projectIndex" ? what.project : base || "Document";
  const policy: DocumentPolicy = { readonly: false, fallbackTitle, isNote: what.kind === "note" };
  if (rel.startsWith("archive/")) {
    policy.readonly = true;
    policy.readonlyReason = "Archived projects are kept as they were; restore the project to edit this document.";
  } else if (rel.startsWith(".sorvanta/")) {
    // Drafts, trash and view states are Sorvanta's own records; copy text out of them instead.
    policy.readonly = true;
    policy.readonlyReason = "Files under .sorvanta are Sorvanta's own records (drafts, trash); copy what you need into a note.";
  }
  return policy;
}
