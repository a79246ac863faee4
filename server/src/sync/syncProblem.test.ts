import { describe, expect, it } from "vitest";
import { safeGitDetails, syncProblem } from "./syncProblem";

describe("syncProblem", () => {
  it.each([
    ["fetch", "fatal: could not read Username for 'https://h': terminal prompts disabled", /login/],
    ["fetch", "git@h: Permission denied (publickey).\nfatal: Could not read from remote repository.", /login/],
    ["fetch", "remote: Repository not found.\nfatal: repository 'https://h/x.git/' not found", /not found/],
    ["fetch", "fatal: '/srv/none.git' does not appear to be a git repository", /not found/],
    ["fetch", "fatal: unable to access 'https://h/x.git/': Could not resolve host: h", /cannot be reached/],
    ["push", " ! [rejected]        main -> main (fetch first)\nerror: failed to push some refs", /not merged yet/],
    ["push", "remote: push refused by policy\n ! [remote rejected] main -> main (pre-receive hook declined)", /refused the push/],
    ["merge", "error: something odd", /could not merge/],
  ] as const)("%s: %j", (step, stderr, error) => {
    const problem = syncProblem(step, stderr);
    expect(problem.error).toMatch(error);
    expect(problem.hint).not.toBe("");
    expect(problem.details).toBe(stderr.trim());
  });

  it("keeps the remote and any password out of the details", () => {
    const details = safeGitDetails("fatal: unable to access 'https://me:pw@h/x.git/'\nat /srv/secret.git", "/srv/secret.git");
    expect(details).toBe("fatal: unable to access 'https://h/x.git/'\nat <remote>");
  });
});
