// Undo session: every file the session's commits touched goes back to what it was before the
// session, in one new commit. A file someone else changed after the session is never overwritten:
// its later version stays on disk, the text without the session's changes is saved as a draft,
// and the answer says so. Journal days are append-only: the session's own lines are taken out and
// everyone else's, written before or after, stay.
import type { SessionFileKept, SessionUndone } from "@sorvanta/contract/sessionRecords";
import { promises as fs } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { writeDraft } from "../doc/draftFile";
import { badRequest, conflict, notFound } from "../errors";
import type { GitSession } from "../git/gitSession";
import { vaultInConflict } from "../git/mergeState";
import { classifyVaultPath } from "../index/vaultPaths";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { readSessionCommits, UNDO_TRAILER } from "./sessionCommits";
import { isSessionId } from "./sessionId";

interface FilePlan {
  path: string;
  /** Bytes before the session's first commit of the file; null when it did not exist. */
  before: Buffer | null;
  /** Bytes after the session's last commit of the file; null when it removed it. */
  after: Buffer | null;
  /** Someone else committed the file after the session first touched it. */
  editedInGit: boolean;
  /** Lines the session added, when all it did to the file was add lines (journal days). */
  addedLines: string[] | null;
}

const same = (a: Buffer | null, b: Buffer | null) => (a === null || b === null ? a === b : a.equals(b));

async function blobAt(session: GitSession, rev: string, path: string): Promise<Buffer | null> {
  return session.gitBytes(["cat-file", "blob", `${rev}:${path}`]).catch(() => null);
}

/** The lines a commit added to `path`, or null when it also removed or changed some. */
async function linesAdded(session: GitSession, commit: string, path: string): Promise<string[] | null> {
  const patch = await session.git(["show", "--format=", "-p", "-U0", "--no-color", "--no-renames", "--no-ext-diff", commit, "--", path]);
  const added: string[] = [];
  let inHunk = false;
  for (const line of patch.split("\n")) {
    if (line.startsWith("@@")) inHunk = true;
    else if (!inHunk) continue;
    else if (line.startsWith("+")) added.push(line.slice(1));
    else if (line.startsWith("-")) return null;
  }
  return added;
}

/** `now` without one occurrence of each line (the newest one); null when one of them is not there. */
function withoutLines(now: string, lines: string[]): string | null {
  const rows = now.split("\n");
  for (let i = lines.length - 1; i >= 0; i--) {
    const at = rows.lastIndexOf(lines[i]);
    if (at < 0) return null;
    rows.splice(at, 1);
  }
  return rows.join("\n");
}

/** The later text with the session's changes taken out (a three-way merge); null when they overlap. */
async function mergedDraft(session: GitSession, later: Buffer, after: Buffer, before: Buffer): Promise<string | null> {
  const dir = await fs.mkdtemp(join(tmpdir(), "sorvanta-session-"));
  try {
    const files = { later: join(dir, "later"), after: join(dir, "after"), before: join(dir, "before") };
    await Promise.all([fs.writeFile(files.later, later), fs.writeFile(files.after, after), fs.writeFile(files.before, before)]);
    const out = await session.git(["merge-file", "-p", "-q", files.later, files.after, files.before], true);
    return /^(<{7}|={7}|>{7})( |$)/m.test(out) ? null : out;
  } finally {
    await fs.rm(dir, { recursive: true, force: true });
  }
}

function withLocks<T>(ctx: VaultAccess, paths: string[], fn: () => Promise<T>): Promise<T> {
  const [first, ...rest] = paths;
  if (first === undefined) return fn();
  return ctx.files.withFileLock(first, () => withLocks(ctx, rest, fn));
}

async function readDisk(ctx: VaultAccess, rel: string): Promise<Buffer | null> {
  return fs.readFile(ctx.files.resolveVaultPath(rel).abs).catch((err: NodeJS.ErrnoException) => {
    if (err.code === "ENOENT") return null;
    throw err;
  });
}

async function plan(session: GitSession, id: string): Promise<{ agent: string; files: FilePlan[] }> {
  const commits = await readSessionCommits(session);
  if (commits.some((c) => c.undoes.includes(id))) throw conflict("session undone", `Session ${id} was undone already.`);
  const own = commits.filter((c) => c.sessions.includes(id)).reverse();
  if (own.length === 0) throw notFound("unknown session", `No commit of the vault belongs to session ${id}.`);
  const ownHashes = new Set(own.map((c) => c.hash));
  const touched = new Map<string, { first: string; last: string; commits: string[] }>();
  for (const c of own) {
    for (const f of c.files) {
      const t = touched.get(f.path);
      if (t) {
        t.last = c.hash;
        t.commits.push(c.hash);
      } else touched.set(f.path, { first: c.hash, last: c.hash, commits: [c.hash] });
    }
  }
  const files: FilePlan[] = [];
  for (const [path, t] of touched) {
    // Commits of the file after the session's first one that are not the session's.
    const later = (await session.read(["log", "--format=%H", `${t.first}..HEAD`, "--", path])).split("\n").filter(Boolean);
    const editedInGit = later.some((h) => !ownHashes.has(h));
    let addedLines: string[] | null = null;
    if (classifyVaultPath(path).kind === "journal") {
      addedLines = [];
      for (const c of t.commits) {
        const lines = await linesAdded(session, c, path);
        if (!lines) {
          addedLines = null;
          break;
        }
        addedLines.push(...lines);
      }
    }
    files.push({
      path,
      before: await blobAt(session, `${t.first}^`, path),
      after: await blobAt(session, t.last, path),
      editedInGit,
      addedLines,
    });
  }
  return { agent: own[0].author, files };
}

/** Reverts session `id` in one commit; see the top of this file. */
export async function undoSession(ctx: VaultAccess, id: string, now = new Date()): Promise<SessionUndone> {
  if (!isSessionId(id)) throw badRequest("invalid session", "Send the session id as the receipt shows it.");
  // One git task from the first read to the commit: no background commit lands in between, so the
  // undo is one commit of its own; the commit lock keeps other processes' commits out too.
  return ctx.git.run((session) =>
    ctx.commits.holdCommits(async () => {
      if (await vaultInConflict(ctx.vault, session))
        throw conflict("vault in conflict", "The vault waits for a sync conflict to be resolved; resolve it, then undo the session.");
      const { agent, files } = await plan(session, id);
      const restored: string[] = [];
      const kept: SessionFileKept[] = [];
      const written: string[] = [];
      const paths = files.map((f) => f.path).sort();
      await withLocks(ctx, paths, async () => {
        const steps: Array<() => Promise<void>> = [];
        for (const f of files) {
          const disk = await readDisk(ctx, f.path);
          if (!f.editedInGit && same(disk, f.after)) {
            steps.push(() => putBack(ctx, f.path, f.before));
            restored.push(f.path);
            continue;
          }
          // Someone else wrote the file since. An append-only day loses only the session's lines;
          // a day the session began keeps its heading while anyone else's lines remain.
          const own = f.before === null ? f.addedLines?.filter((l) => l.startsWith("- ")) : f.addedLines;
          const text = disk && own ? withoutLines(disk.toString("utf8"), own) : null;
          if (text !== null) {
            const bytes = f.before === null && !/^- /m.test(text) ? null : Buffer.from(text);
            steps.push(() => putBack(ctx, f.path, bytes));
            restored.push(f.path);
            continue;
          }
          const reason = disk === null ? "removed after the session" : "changed after the session";
          if (f.before === null) {
            kept.push({ path: f.path, reason: `${reason}; the session had made it, so it stays` });
            continue;
          }
          const merged = disk && f.after ? await mergedDraft(session, disk, f.after, f.before) : null;
          const draftText = merged ?? f.before.toString("utf8");
          const entry: SessionFileKept = {
            path: f.path,
            reason: `${reason}; the later version stays, and the draft holds ${merged !== null ? "it without the session's changes" : "the text from before the session"}`,
          };
          kept.push(entry);
          steps.push(async () => {
            entry.draft = await writeDraft(ctx, f.path, draftText, now);
            written.push(entry.draft);
          });
        }
        // Every file was looked at before any is written.
        for (const step of steps) await step();
      });
      written.push(...restored);
      const commit = await commitUndo(session, written, `Undo session ${id} of ${agent}`, id);
      return { ok: true, id, restored, kept, commit };
    }),
  );
}

async function putBack(ctx: VaultAccess, rel: string, bytes: Buffer | null): Promise<void> {
  if (bytes) {
    await ctx.files.writeFileAtomic(rel, bytes);
    return;
  }
  await fs.rm(ctx.files.resolveVaultPath(rel).abs, { force: true });
  await ctx.files.touched([rel]);
}

/** Commits exactly `paths` with the undo trailer (an empty commit when nothing could be put back). */
async function commitUndo(session: GitSession, paths: string[], subject: string, id: string): Promise<string> {
  if (paths.length > 0) {
    const status = (await session.git(["status", "--porcelain", "-z", "--no-renames", "--untracked-files=all", "--", ...paths]))
      .split("\0")
      .filter(Boolean);
    const changed = status.map((s) => s.slice(3)).filter(Boolean);
    if (changed.length > 0) await session.git(["add", "-A", "--", ...changed]);
  }
  await session.git(["commit", "-q", "--no-verify", "--allow-empty", "-m", subject, "-m", `${UNDO_TRAILER}: ${id}`]);
  return (await session.git(["rev-parse", "HEAD"])).trim();
}
