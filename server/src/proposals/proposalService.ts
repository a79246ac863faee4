// Agents propose edits and deletions of vault documents; the user approves or rejects them.
import { promises as fs } from "node:fs";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { badRequest, conflict, notFound } from "../errors";
import { PROPOSALS_DIR } from "../index/vaultPaths";
import { keepBytes } from "../undo/keptBytes";
import { moveToTrash } from "../undo/trash";
import { created, rewritten, trashed } from "../undo/undoFiles";
import { localDay, isoWithOffset } from "../vault/clock";
import { randomBytes } from "node:crypto";
import { requireText } from "../vault/textRules";
import type { ProposalDecided, ProposalDetail } from "@sorvanta/contract/proposalRecords";
import { isProposalId, proposalSummary, type Proposal } from "./proposal";

export const PROPOSAL_CONTENT_MAX = 512 * 1024;

function checkTarget(ctx: VaultAccess, path: unknown): { abs: string; rel: string } {
  if (typeof path !== "string" || path.trim() === "")
    throw badRequest("missing path", "Name the vault document, e.g. projects/inbox/_index.md.");
  const target = ctx.files.resolveVaultPath(path.trim());
  if (!target.rel.endsWith(".md"))
    throw badRequest("not a document", "Only markdown documents (.md) of the vault can be changed by a proposal.");
  if (target.rel.startsWith(".sorvanta/")) throw badRequest("not a document", "Sorvanta's own state cannot be changed by a proposal.");
  return target;
}

export interface ProposalInput {
  kind: "edit" | "delete";
  path: unknown;
  content?: unknown;
  reason?: unknown;
  author: string;
}

/** Proposals made by agents (and the model queue) and the user's decisions on them. */
export class ProposalService {
  constructor(private readonly ctx: VaultAccess) {}

  /** Checks and stores a proposal; the document itself is not touched until it is approved. */
  async create(input: ProposalInput): Promise<Proposal> {
    const ctx = this.ctx;
    const target = checkTarget(ctx, input.path);
    const reason = requireText(input.reason ?? "", "reason", 0, 200);
    const current = await ctx.files.readFile(target.rel);
    if (input.kind === "delete" && !current) throw notFound("no such document", `There is no ${target.rel} to delete.`);
    let content: string | undefined;
    if (input.kind === "edit") {
      if (typeof input.content !== "string")
        throw badRequest("missing content", "An edit proposal carries the document's full new content.");
      if (Buffer.byteLength(input.content) > PROPOSAL_CONTENT_MAX)
        throw badRequest("content too large", "Proposed content is limited to 512 KiB.");
      if (current && current.content === input.content) throw badRequest("no change", "The proposed content equals the document as it is.");
      content = input.content;
    }
    const id = `p${localDay().replaceAll("-", "")}-${randomBytes(3).toString("hex")}`;
    const proposal: Proposal = {
      id,
      kind: input.kind,
      path: target.rel,
      baseHash: current?.hash ?? null,
      ...(content !== undefined ? { content } : {}),
      reason,
      summary: proposalSummary(input.kind, target.rel, reason),
      author: input.author,
      created: isoWithOffset(),
    };
    await ctx.files.writeFileAtomic(`${PROPOSALS_DIR}/${id}.json`, JSON.stringify(proposal, null, 2) + "\n", { author: input.author });
    return proposal;
  }

  private async remove(id: string): Promise<void> {
    const ctx = this.ctx;
    const rel = `${PROPOSALS_DIR}/${id}.json`;
    await fs.rm(ctx.files.resolveVaultPath(rel).abs, { force: true });
    await ctx.files.touched([rel]);
  }

  private pending(id: string): Proposal {
    const proposal = isProposalId(id) ? this.ctx.index.proposal(id) : undefined;
    if (!proposal) throw notFound("unknown proposal", `Proposal ${id} not found; it may have been decided already.`);
    return proposal;
  }

  /** What approving would change: the document as it is, the proposed text, and whether it changed since. */
  async detail(id: string): Promise<ProposalDetail> {
    const proposal = this.pending(id);
    const target = checkTarget(this.ctx, proposal.path);
    const current = await this.ctx.files.readFile(target.rel);
    const { summary, author, kind, path, reason, created } = proposal;
    return {
      id: proposal.id,
      summary,
      author,
      kind,
      path,
      reason,
      created,
      current: current?.content ?? null,
      proposed: kind === "edit" ? (proposal.content ?? "") : null,
      stale: (current?.hash ?? null) !== proposal.baseHash,
    };
  }

  /**
   * Applies ("approve") or drops ("reject") a pending proposal. 409 when its target changed since.
   * An approval answers what it replaced, so the change can be taken back.
   */
  async decide(id: string, action: unknown): Promise<ProposalDecided> {
    const ctx = this.ctx;
    if (action !== "approve" && action !== "reject") throw badRequest("invalid action", 'Send action "approve" or "reject".');
    const proposal = this.pending(id);
    if (action === "reject") {
      await this.remove(id);
      return { ok: true, applied: false };
    }
    const target = checkTarget(ctx, proposal.path);
    const done = `Approved: ${proposal.summary}`;
    // The git queue first, then the file's lock, as every action that keeps bytes for undo does;
    // compare and replace under the lock so a concurrent writer cannot slip between.
    const decided = await ctx.git.run((session) =>
      ctx.files.withFileLock(target.rel, async (): Promise<ProposalDecided> => {
        const current = await ctx.files.readFile(target.rel);
        if ((current?.hash ?? null) !== proposal.baseHash) {
          throw conflict(
            "document changed",
            `${target.rel} changed after the proposal was made; reject it and ask the agent to propose again.`,
          );
        }
        if (proposal.kind === "delete") {
          const moved = await moveToTrash(ctx, target.rel, { author: proposal.author });
          if (!moved) throw notFound("no such document", `${target.rel} is gone already.`);
          const files = [trashed(target.rel, moved.trashPath, moved.hash)];
          return { ok: true, applied: true, path: target.rel, kind: "delete", trashPath: moved.trashPath, undo: { action: done, files } };
        }
        // The earlier bytes exactly as on disk, kept as a git object until undo asks for them.
        const earlier = current ? await fs.readFile(target.abs) : null;
        const blob = earlier ? await keepBytes(session, earlier) : null;
        const afterHash = await ctx.files.writeFileAtomic(target.rel, proposal.content ?? "", { author: proposal.author });
        const file = blob && current ? rewritten(target.rel, blob, current.hash, afterHash) : created(target.rel, afterHash);
        return { ok: true, applied: true, path: target.rel, kind: "edit", undo: { action: done, files: [file] } };
      }),
    );
    await this.remove(id);
    return decided;
  }
}
