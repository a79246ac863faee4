// An agent's proposed change to a vault document, kept until the user approves or rejects it.
// Stored as .sorvanta/proposals/<id>.json so that pending proposals sync with the vault.

export interface Proposal {
  id: string;
  kind: "edit" | "delete";
  /** Vault-relative path of the target document. */
  path: string;
  /** SHA-256 of the target when the proposal was made; null when the target did not exist. */
  baseHash: string | null;
  /** The full new content, for edits. */
  content?: string;
  reason: string;
  summary: string;
  author: string;
  created: string;
}

const ID_RE = /^p\d{8}-[0-9a-f]{6}$/;
export const isProposalId = (id: unknown): id is string => typeof id === "string" && ID_RE.test(id);

export function parseProposal(text: string): Proposal | null {
  try {
    const p = JSON.parse(text) as Proposal;
    if (!isProposalId(p.id) || (p.kind !== "edit" && p.kind !== "delete") || typeof p.path !== "string") return null;
    return p;
  } catch {
    return null;
  }
}

export function proposalSummary(kind: Proposal["kind"], path: string, reason: string): string {
  const verb = kind === "edit" ? "Edit" : "Delete";
  return reason ? `${verb} ${path}: ${reason}` : `${verb} ${path}`;
}
