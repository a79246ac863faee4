// Agents' proposals as the Today page lists them and decides on them.

export interface ProposalSummary {
  /** p + YYYYMMDD + "-" + 6 hex digits. */
  id: string;
  summary: string;
  author: string;
  kind: "edit" | "delete";
  /** Vault path of the target document. */
  path: string;
  reason: string;
  created: string;
}

/** Body of POST /api/proposals/{id}. */
export interface ProposalDecision {
  action: "approve" | "reject";
}

/** Answer of POST /api/proposals/{id}. */
export interface ProposalDecided {
  ok: true;
  applied: boolean;
}
