// The Today page's calls on agents' proposals: read what one would change, decide one, approve
// all of an agent's. A refused call shows the server's error and hint; an approval is told after
// the reload, with Undo.
import type { ProposalDecided, ProposalDetail, ProposalSummary, UndoRecord } from "@sorvanta/contract";
import { apiRequest, ApiError } from "../../foundation/api";
import { failureText } from "../../foundation/callWithNotice";
import { textOf } from "../../foundation/recordFields";
import { uiTexts, type Locale } from "../../foundation/texts";
import { undoNow } from "../../foundation/undoableCall";
import type { NoticeOptions, Notify } from "../../foundation/useNotice";
import { fillText } from "./fillText";

export type ProposalDecision = "approve" | "reject";

/** How one decision went: the server's answer, or why it was refused (`stale`: the document changed since). */
export type DecisionOutcome = { ok: true; decided: ProposalDecided } | { ok: false; stale: boolean; text: string };

export interface ProposalReloads {
  locale: Locale;
  loadToday: () => Promise<unknown>;
  loadBootstrap: () => Promise<unknown>;
  onNotify: Notify;
}

export interface ProposalActions {
  loadProposal: (id: string) => Promise<ProposalDetail>;
  decideProposal: (proposal: ProposalSummary, action: ProposalDecision) => Promise<DecisionOutcome>;
  approveAll: (author: string, proposals: ProposalSummary[]) => Promise<DecisionOutcome[]>;
}

// Ids come from vault data; encoding keeps a stray "/" or ".." from reaching another endpoint.
const proposalPath = (id: string) => `/api/proposals/${encodeURIComponent(id)}`;

async function send(id: string, action: ProposalDecision, fallback: string): Promise<DecisionOutcome> {
  try {
    const decided = await apiRequest<ProposalDecided>(proposalPath(id), { method: "POST", body: JSON.stringify({ action }) });
    return { ok: true, decided };
  } catch (error) {
    const stale = error instanceof ApiError && error.status === 409;
    return { ok: false, stale, text: failureText(error, fallback) };
  }
}

/** What an approval did, in words: the path it changed, as the server answered it (else as proposed). */
export function appliedText(locale: Locale, decided: ProposalDecided, proposal: ProposalSummary): string {
  const t = uiTexts[locale];
  const path = textOf(decided.path) || textOf(proposal.path) || textOf(proposal.summary);
  const kind = decided.kind ?? proposal.kind;
  return fillText(kind === "delete" ? t.proposalTrashed : t.proposalApplied, { path });
}

/** One undo for several approvals; none when any lacks one or two touched the same document. */
export function combinedUndo(action: string, decided: ProposalDecided[]): UndoRecord | undefined {
  const files = decided.flatMap((d) => d.undo?.files ?? []);
  if (decided.some((d) => !d.undo) || new Set(files.map((f) => f.path)).size !== files.length) return undefined;
  return { action, files };
}

export function proposalActions(reloads: ProposalReloads): ProposalActions {
  const { locale, loadToday, loadBootstrap, onNotify } = reloads;
  const t = uiTexts[locale];
  /** Both records, Today first. A failed reload leaves the page to the next change event: the approval happened all the same. */
  const reloadBoth = async () => {
    try {
      await loadToday();
      await loadBootstrap();
    } catch {
      // nothing to add to the notice
    }
  };
  const withUndo = (undo: UndoRecord | undefined): NoticeOptions | undefined =>
    undo && { action: { label: t.undo, run: () => void undoNow(locale, onNotify, undo, reloadBoth) } };
  return {
    loadProposal: (id) => apiRequest<ProposalDetail>(proposalPath(id)),
    decideProposal: async (proposal, action) => {
      const outcome = await send(proposal.id, action, action === "approve" ? t.approve : t.reject);
      if (!outcome.ok) {
        onNotify(outcome.text, { tone: "error" });
        return outcome;
      }
      await reloadBoth();
      if (action === "approve") onNotify(appliedText(locale, outcome.decided, proposal), withUndo(outcome.decided.undo));
      return outcome;
    },
    approveAll: async (author, proposals) => {
      const outcomes: DecisionOutcome[] = [];
      // One after another, in the order shown: each approval is checked against its own base.
      for (const proposal of proposals) outcomes.push(await send(proposal.id, "approve", t.approve));
      const approved = outcomes.flatMap((o) => (o.ok ? [o.decided] : []));
      if (approved.length > 0) await reloadBoth();
      const firstRefused = outcomes.findIndex((o) => !o.ok);
      const n = approved.length;
      if (firstRefused < 0) {
        const done = fillText(t.approvedAll, { n, author });
        onNotify(done, withUndo(combinedUndo(done, approved)));
      } else {
        const refused = outcomes[firstRefused] as { text: string };
        const failure = `${proposals[firstRefused].path} — ${refused.text}`;
        const told = fillText(t.approvedSome, { n, total: proposals.length, author, failure });
        // The refusal is the news; what was approved can still be taken back from the same notice.
        onNotify(told, { tone: "error", ...withUndo(n > 0 ? combinedUndo(told, approved) : undefined) });
      }
      return outcomes;
    },
  };
}
