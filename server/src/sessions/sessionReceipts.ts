// The receipts on Today: one per agent session that committed on the day, from its commits.
import type { SessionList, SessionReceipt } from "@sorvanta/contract/sessionRecords";
import { badRequest } from "../errors";
import { classifyVaultPath } from "../index/vaultPaths";
import { parseNote } from "../notes/noteDocument";
import { addDays, localDay } from "../vault/clock";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { readSessionCommits, type SessionCommit } from "./sessionCommits";

const DAY = /^\d{4}-\d{2}-\d{2}$/;

/** A note's title: from the index, else from its file (the watcher may not have seen it yet), else its id. */
async function titleOf(ctx: VaultAccess, rel: string, id: string): Promise<string> {
  const indexed = ctx.index.getNoteByPath(rel)?.title;
  if (indexed) return indexed;
  const file = await ctx.files.readFile(rel).catch(() => null);
  return (file && parseNote(file.content)?.title) || id;
}

/** A proposal's summary: from the index, else from its file (decided ones are gone), else its id. */
async function proposalSummary(ctx: VaultAccess, rel: string, id: string): Promise<string> {
  const indexed = ctx.index.proposals().find((q) => q.id === id)?.summary;
  if (indexed) return indexed;
  const file = await ctx.files.readFile(rel).catch(() => null);
  try {
    const summary = file ? (JSON.parse(file.content) as { summary?: unknown }).summary : undefined;
    if (typeof summary === "string" && summary) return summary;
  } catch {
    // not a proposal record after all
  }
  return `proposal ${id}`;
}

async function receiptOf(ctx: VaultAccess, id: string, commits: SessionCommit[]): Promise<SessionReceipt> {
  // Oldest first: a note made and then changed in one session counts as made.
  const ordered = [...commits].reverse();
  const receipt: SessionReceipt = {
    id,
    agent: ordered[0].author,
    start: ordered[0].date,
    end: ordered[ordered.length - 1].date,
    commits: ordered.length,
    notes: [],
    changedNotes: 0,
    journalLines: 0,
    proposals: [],
  };
  const made = new Set<string>();
  const changed = new Set<string>();
  for (const c of ordered) {
    for (const f of c.files) {
      const kind = classifyVaultPath(f.path);
      if (kind.kind === "journal") receipt.journalLines += f.added;
      else if (kind.kind === "note") {
        if (f.created) made.add(f.path);
        else if (!made.has(f.path)) changed.add(f.path);
      } else if (kind.kind === "proposal" && f.created) {
        receipt.proposals.push({ id: kind.id, summary: await proposalSummary(ctx, f.path, kind.id) });
      }
    }
  }
  for (const rel of made) {
    const id = rel.slice(rel.lastIndexOf("/") + 1).replace(/\.md$/, "");
    receipt.notes.push({ id, relPath: rel, title: await titleOf(ctx, rel, id) });
  }
  receipt.changedNotes = changed.size;
  return receipt;
}

/** The sessions with a commit on `date` (the server's local day), newest first. */
export async function sessionReceipts(ctx: VaultAccess, date = localDay(new Date())): Promise<SessionList> {
  if (!DAY.test(date)) throw badRequest("invalid date", "Send the day as YYYY-MM-DD.");
  // The day's commits, and every undo since the day began (a session may be undone a day later).
  const [ofDay, undos] = await ctx.git.run(async (session) => [
    await readSessionCommits(session, [`--since=${date} 00:00:00`, `--until=${addDays(date, 1)} 00:00:00`]),
    await readSessionCommits(session, [`--since=${date} 00:00:00`]),
  ]);
  const bySession = new Map<string, SessionCommit[]>();
  for (const c of ofDay) {
    for (const id of c.sessions) bySession.set(id, [...(bySession.get(id) ?? []), c]);
  }
  const undoneAt = new Map<string, string>();
  for (const c of undos) for (const id of c.undoes) if (!undoneAt.has(id)) undoneAt.set(id, c.date);
  const sessions: SessionReceipt[] = [];
  for (const [id, commits] of bySession) {
    const receipt = await receiptOf(ctx, id, commits);
    const at = undoneAt.get(id);
    sessions.push(at ? { ...receipt, undoneAt: at } : receipt);
  }
  sessions.sort((a, b) => (a.end < b.end ? 1 : a.end > b.end ? -1 : 0));
  return { date, sessions };
}
