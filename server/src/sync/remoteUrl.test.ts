import { describe, expect, it } from "vitest";
import { checkRemoteUrl, redactRemote, safeGitMessage } from "./remoteUrl";

describe("checkRemoteUrl", () => {
  it.each([
    ["git@github.com:owner/repo.git"],
    ["host.example:repos/vault.git"],
    ["ssh://git@host.example:2222/owner/repo.git"],
    ["git+ssh://host.example/repo.git"],
    ["https://git.example.com/owner/repo.git"],
    ["https://alice@git.example.com/owner/repo.git"],
    ["http://192.168.1.10/vault.git"],
    ["git://git.example.com/vault.git"],
    ["/srv/git/vault.git"],
    ["/home/me/My Vault Backup.git"],
    ["  https://git.example.com/trimmed.git  "],
    [""],
  ])("accepts %j", (url) => {
    expect(checkRemoteUrl(url)).toEqual({ ok: true, url: url.trim() });
  });

  it.each([
    ["ext::sh -c touch% /tmp/pwned", "remote refused", /run programs/],
    ["fd::17", "remote refused", /run programs/],
    ["-uhttps://x/y.git", "remote refused", /option/],
    ["--upload-pack=touch /tmp/x", "remote refused", /option/],
    ["https://alice:s3cret@git.example.com/repo.git", "password in remote", /credential helper|SSH key/],
    ["ssh://alice:s3cret@host/repo.git", "password in remote", /credential helper/],
    ["alice:s3cret@host:repo.git", "password in remote", /credential helper/],
    ["file:///srv/git/vault.git", "remote refused", /absolute path/],
    ["ftp://host/repo.git", "remote refused", /not supported/],
    ["gopher://host/repo", "remote refused", /not supported/],
    ["ssh://-oProxyCommand=touch/repo", "remote refused", /'-'/],
    ["-oProxyCommand=x:repo", "remote refused", /option/],
    ["relative/path/repo.git", "remote refused", /not a remote/],
    ["../up/repo.git", "remote refused", /not a remote/],
    ["/srv/../etc/repo", "remote refused", /'\.\.'/],
    ["https://host/repo.git\n--upload-pack=x", "invalid remote", /line break/],
    ["host:", "invalid remote", /path after the colon/],
    [42, "invalid remote", /text/],
  ])("refuses %j", (url, error, hint) => {
    const result = checkRemoteUrl(url);
    expect(result.ok).toBe(false);
    if (!result.ok) {
      expect(result.error).toBe(error);
      expect(result.hint).toMatch(hint);
    }
  });
});

describe("messages about remotes", () => {
  it("redacts a password written into a remote by hand", () => {
    expect(redactRemote("https://bob:hunter2@host/r.git")).toBe("https://bob@host/r.git");
    expect(redactRemote("git@host:r.git")).toBe("git@host:r.git");
  });

  it("cuts git's output to the line that says what failed, without the remote or credentials", () => {
    const stderr = [
      "remote: push refused by policy",
      "To https://bob:hunter2@git.example.com/r.git",
      " ! [remote rejected] main -> main (pre-receive hook declined)",
      "error: failed to push some refs to 'https://bob:hunter2@git.example.com/r.git'",
    ].join("\n");
    const line = safeGitMessage(stderr, "https://bob:hunter2@git.example.com/r.git");
    expect(line).toBe("push refused by policy");
    const auth = safeGitMessage("fatal: could not read Username for 'https://x:pw@h.example': terminal prompts disabled\n");
    expect(auth).toBe("could not read Username for 'https://h.example': terminal prompts disabled");
    expect(safeGitMessage("x".repeat(500)).length).toBeLessThanOrEqual(200);
  });
});
