// The Today record: what needs the user's attention today, computed from the in-memory index.
import type { ProposalSummary } from "@sorvanta/contract/proposalRecords";
import { statSync } from "node:fs";
import { join } from "node:path";
import type { TodaySessions } from "@sorvanta/contract/sessionRecords";
import type { TodayData } from "@sorvanta/contract/todayRecords";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { noteSummary } from "../projects/projectService";
import { addDays, daysBetween, localDay } from "../vault/clock";
import { sessionReceipts } from "../sessions/sessionReceipts";
import { docFreshness } from "./freshness";
import type { IndexedNote } from "../index/indexEntries";
import type { VaultIndex } from "../index/vaultIndex";

/** Projects quiet for this many days or more are offered for archiving. */
export const ARCHIVE_AFTER_DAYS = 60;
const LIST_LIMIT = 50;

const newestFirst = (a: { created: string; id: string }, b: { created: string; id: string }) =>
  a.created < b.created ? 1 : a.created > b.created ? -1 : a.id < b.id ? 1 : -1;

export function proposalsForUi(index: VaultIndex): ProposalSummary[] {
  return index
    .proposals()
    .map((p) => ({ id: p.id, summary: p.summary, author: p.author, kind: p.kind, path: p.path, reason: p.reason, created: p.created }));
}

function lastActivityByProject(ctx: VaultAccess, live: IndexedNote[]): Map<string, string> {
  const last = new Map<string, string>();
  const bump = (project: string, day: string) => {
    if (!day) return;
    const prev = last.get(project);
    if (!prev || day > prev) last.set(project, day);
  };
  for (const name of ctx.index.projects()) {
    const info = ctx.index.project(name);
    if (info?.indexMtimeMs) bump(name, localDay(new Date(info.indexMtimeMs)));
  }
  for (const n of live) bump(n.project, (n.updated || n.created).slice(0, 10));
  // Newest days first: a project's latest line is found without reading older days for it.
  const days = ctx.index.journalDays();
  const open = new Set(ctx.index.projects());
  for (let i = days.length - 1; i >= 0 && open.size > 0; i--) {
    for (const e of ctx.index.journalDay(days[i])) {
      if (open.delete(e.project)) bump(e.project, days[i]);
    }
  }
  return last;
}

/** Changes with every commit (git appends to HEAD's log), without starting git. */
function commitStamp(vault: string): string {
  try {
    const st = statSync(join(vault, ".git", "logs", "HEAD"));
    return `${st.size}:${st.mtimeMs}`;
  } catch {
    return "";
  }
}

const SESSIONS_WAIT_MS = 1500;
// The last list read, by vault and day, with the commit stamp it was read at: receipts come from
// commits alone, so a vault change without a new commit (typing, say) reads no git.
const lastSessions = new Map<string, { stamp: string; sessions: NonNullable<TodaySessions["sessions"]> }>();
/** Counts lists that arrived late; part of the memo key, so such a list is shown on the next load. */
let sessionsRead = 0;

/**
 * The day's agent sessions, read on the git queue. A sync holding the queue must not hold up the
 * page: after a short wait the last list read is shown, and the page's next load has the new one.
 * A git failure leaves the list empty rather than failing Today.
 */
async function sessionsOf(ctx: VaultAccess, date: string): Promise<TodaySessions["sessions"]> {
  const key = `${ctx.vault}|${date}`;
  const stamp = commitStamp(ctx.vault);
  const known = lastSessions.get(key);
  if (stamp !== "" && known?.stamp === stamp) return known.sessions;
  let late = false;
  const reading = sessionReceipts(ctx, date).then(
    (list) => {
      lastSessions.set(key, { stamp, sessions: list.sessions });
      // Arrived after the page was answered without it: the next load computes Today again.
      if (late) sessionsRead++;
      return list.sessions;
    },
    (err: Error) => {
      ctx.log(`today: sessions unreadable (${err.message})`);
      return [];
    },
  );
  let timer: NodeJS.Timeout | undefined;
  const wait = new Promise<null>((resolve) => {
    timer = setTimeout(() => resolve(null), SESSIONS_WAIT_MS);
  });
  const first = await Promise.race([reading, wait]);
  clearTimeout(timer);
  if (first !== null) return first;
  late = true;
  return lastSessions.get(key)?.sessions ?? [];
}

async function computeToday(ctx: VaultAccess, now: Date): Promise<TodayData & TodaySessions> {
  const date = localDay(now);
  const weekStart = addDays(date, -6);
  const live: IndexedNote[] = [];
  const agentToday: IndexedNote[] = [];
  const todos: IndexedNote[] = [];
  const recent: IndexedNote[] = [];
  for (const n of ctx.index.listNotes()) {
    if (n.archived) continue;
    live.push(n);
    const day = n.created.slice(0, 10);
    if (day === date && n.by !== "human" && n.reviewed !== true) agentToday.push(n);
    if (n.type === "todo" && n.status !== "done" && n.status !== "superseded") todos.push(n);
    if (day >= weekStart && n.status !== "superseded") recent.push(n);
  }
  const activity = lastActivityByProject(ctx, live);
  const archiveCandidates = ctx.index
    .projects()
    .filter((p) => p !== "inbox")
    .map((project) => ({ project, inactiveDays: daysBetween(activity.get(project) ?? date, date) }))
    .filter((c) => c.inactiveDays >= ARCHIVE_AFTER_DAYS)
    .sort((a, b) => b.inactiveDays - a.inactiveDays);
  return {
    date,
    journals: ctx.index.journalDay(date),
    proposals: proposalsForUi(ctx.index),
    todayAgentNotes: agentToday.sort(newestFirst).map(noteSummary),
    weekly: {
      openTodos: todos.sort(newestFirst).slice(0, LIST_LIMIT).map(noteSummary),
      recentNotes: recent.sort(newestFirst).slice(0, LIST_LIMIT).map(noteSummary),
    },
    archiveCandidates,
    docFreshness: await docFreshness(ctx, now),
    sessions: await sessionsOf(ctx, date),
  };
}

let memo: { key: string; value: Promise<TodayData> } | null = null;

/** The Today record; computed again only after the vault changed, a commit landed or the minute turned. */
export function buildToday(ctx: VaultAccess, now = new Date()): Promise<TodayData> {
  const key = `${ctx.vault}|${ctx.index.version}|${commitStamp(ctx.vault)}|${sessionsRead}|${localDay(now)}|${now.getHours()}:${now.getMinutes()}`;
  if (memo?.key !== key) {
    const value = computeToday(ctx, now);
    memo = { key, value };
    value.catch(() => {
      if (memo?.value === value) memo = null;
    });
  }
  return memo.value;
}
