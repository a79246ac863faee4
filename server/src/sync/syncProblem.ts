// A failed git step as a person can act on it: what went wrong and what to do, in plain words,
// with git's own text kept (secrets and the remote replaced) for whoever wants the details.
import type { SyncProblem } from "@sorvanta/contract/syncRecords";
export type { SyncProblem };

export type SyncStep = "fetch" | "push" | "merge";

interface Kind {
  test: RegExp;
  error: string;
  hint: string;
}

// First match wins: a refused login also prints "unable to access", so credentials come first.
const KINDS: Kind[] = [
  {
    test: /could not read (Username|Password)|terminal prompts disabled|Authentication failed|Permission denied \(publickey|Host key verification failed|HTTP\s*(401|403)|returned error: (401|403)|access denied|invalid credentials/i,
    error: "The remote did not accept this device's login",
    hint: "Set up an SSH key for the remote's host, or let git's credential helper keep your login (run git fetch once in a terminal in the vault), then Sync Now again.",
  },
  {
    test: /Repository not found|does not appear to be a git repository|HTTP\s*404|returned error: 404|not found|No such file or directory/i,
    error: "The remote repository was not found",
    hint: "Check the remote's address and Save Remote again; the repository may have been moved, renamed or deleted.",
  },
  {
    test: /Could not resolve host|Connection refused|Connection timed out|timed out|Network is unreachable|No route to host|Connection reset|Failed to connect|unable to access/i,
    error: "The remote cannot be reached",
    hint: "Check the network connection and the remote's host name; Sync Now again once the remote is reachable.",
  },
  {
    test: /non-fast-forward|fetch first|\[rejected\]|Updates were rejected/i,
    error: "The remote has changes this device has not merged yet",
    hint: "Sync Now again: it fetches and merges the remote's changes before it pushes.",
  },
  {
    test: /pre-receive hook declined|hook declined|protected branch|refus|denied/i,
    error: "The remote refused the push",
    hint: "The remote's own rules refused it (see the details); ask the remote's owner, or change what it refuses.",
  },
];

const FALLBACK: Record<SyncStep, Omit<Kind, "test">> = {
  fetch: {
    error: "Git could not fetch from the remote",
    hint: "See the details for git's own words; Sync Now again once the cause is fixed.",
  },
  push: { error: "Git could not push to the remote", hint: "See the details for git's own words; Sync Now again once the cause is fixed." },
  merge: {
    error: "Git could not merge the remote's changes",
    hint: "See the details for git's own words; the vault was left as it was before the merge.",
  },
};

const DETAILS_MAX = 4000;

/** Git's text with the remote and any credentials in URLs replaced, whole lines kept. */
export function safeGitDetails(text: string, remote = ""): string {
  let out = text;
  if (remote) out = out.split(remote).join("<remote>");
  out = out.replace(/([A-Za-z][A-Za-z0-9+.-]*:\/\/)[^/@\s]*@/g, "$1").trim();
  return out.length > DETAILS_MAX ? `${out.slice(0, DETAILS_MAX - 3)}...` : out;
}

/** The problem for git's failure text in one step of a sync. */
export function syncProblem(step: SyncStep, stderr: string, remote = ""): SyncProblem {
  const details = safeGitDetails(stderr, remote);
  const kind = KINDS.find((k) => k.test.test(details)) ?? FALLBACK[step];
  return { error: kind.error, hint: kind.hint, details };
}
