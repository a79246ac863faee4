// A session's commits, read from git: every commit whose `Sorvanta-Session` trailer names it, and
// the undo commit (`Sorvanta-Undoes-Session`) once it was undone. Runs inside a git queue task.
import { SESSION_TRAILER } from "../git/backgroundCommits";
import type { GitSession } from "../git/gitSession";

/** The trailer of the commit that undid a session. */
export const UNDO_TRAILER = "Sorvanta-Undoes-Session";

export interface SessionCommit {
  hash: string;
  author: string;
  /** Author date, ISO 8601 with offset. */
  date: string;
  sessions: string[];
  undoes: string[];
  /** Paths with lines added and removed (binary files count 0). */
  files: Array<{ path: string; added: number; removed: number; created: boolean; deleted: boolean }>;
}

const RS = "\x1e";
const US = "\x1f";
const FORMAT = `--format=${RS}%H${US}%an${US}%aI${US}%(trailers:key=${SESSION_TRAILER},valueonly,separator=%x2C)${US}%(trailers:key=${UNDO_TRAILER},valueonly,separator=%x2C)${US}`;

const values = (field: string) =>
  field
    .split(/[,\n]/)
    .map((v) => v.trim())
    .filter(Boolean);

function parse(out: string): SessionCommit[] {
  const commits: SessionCommit[] = [];
  for (const chunk of out.split(RS)) {
    if (!chunk.trim()) continue;
    const [hash, author, date, sessions, undoes, rest = ""] = chunk.split(US);
    const files = new Map<string, SessionCommit["files"][number]>();
    for (const line of rest.split("\n")) {
      const stat = /^(\d+|-)\t(\d+|-)\t(.+)$/.exec(line);
      if (stat) {
        files.set(stat[3], {
          path: stat[3],
          added: stat[1] === "-" ? 0 : Number(stat[1]),
          removed: stat[2] === "-" ? 0 : Number(stat[2]),
          created: false,
          deleted: false,
        });
        continue;
      }
      const summary = /^ (create|delete) mode \d+ (.+)$/.exec(line);
      const file = summary && files.get(summary[2]);
      if (file) file[summary[1] === "create" ? "created" : "deleted"] = true;
    }
    commits.push({ hash, author, date, sessions: values(sessions), undoes: values(undoes), files: [...files.values()] });
  }
  return commits;
}

/** Commits of the vault's history, newest first, with their files; `range` narrows it (e.g. --since). */
export async function readCommits(session: GitSession, range: string[] = []): Promise<SessionCommit[]> {
  const out = await session.read(["-c", "core.quotePath=false", "log", "--no-renames", "--numstat", "--summary", FORMAT, ...range, "--"]);
  return parse(out);
}

/** Only commits that belong to a session or undo one, newest first. */
export function readSessionCommits(session: GitSession, range: string[] = []): Promise<SessionCommit[]> {
  return readCommits(session, ["-E", `--grep=^(${SESSION_TRAILER}|${UNDO_TRAILER}): `, ...range]);
}
