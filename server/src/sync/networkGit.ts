// How git talks to a remote: never a prompt (a sync started from the window has no terminal to
// answer one), never an askpass window, a bounded time, and no transport that runs programs.
import type { GitSession } from "../git/gitSession";

export const NETWORK_TIMEOUT_MS = 120_000;

/** Options that go before every network git command. */
export const NETWORK_CONFIG = ["-c", "protocol.ext.allow=never", "-c", "core.askPass="];

/** The environment for fetch and push; `sshCommand` is the user's own ssh command when they set one. */
export function networkEnv(sshCommand: string): NodeJS.ProcessEnv {
  return {
    GIT_TERMINAL_PROMPT: "0",
    // Set but empty: git then asks no askpass program, not even one named in SSH_ASKPASS.
    GIT_ASKPASS: "",
    SSH_ASKPASS: "",
    SSH_ASKPASS_REQUIRE: "never",
    GIT_SSH_COMMAND: `${sshCommand || "ssh"} -o BatchMode=yes -o ConnectTimeout=20`,
  };
}

/** The remote and the user's own ssh command (environment first, as git itself does), in one git call. */
export async function remoteSettings(session: GitSession): Promise<{ url: string; sshCommand: string }> {
  const out = await session.git(["config", "-z", "--get-regexp", "^(remote\\.origin\\.url|core\\.sshcommand)$"], true);
  const values = new Map(
    out
      .split("\0")
      .filter(Boolean)
      .map((e) => [e.slice(0, e.indexOf("\n")).toLowerCase(), e.slice(e.indexOf("\n") + 1)]),
  );
  return {
    url: (values.get("remote.origin.url") ?? "").trim(),
    sshCommand: process.env.GIT_SSH_COMMAND || (values.get("core.sshcommand") ?? "").trim(),
  };
}

/** Runs a network git command in a queued task. */
export function networkGit(session: GitSession, sshCommand: string, args: string[]): Promise<string> {
  return session.git([...NETWORK_CONFIG, ...args], false, { env: networkEnv(sshCommand), timeoutMs: NETWORK_TIMEOUT_MS });
}
