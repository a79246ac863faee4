// How git talks to a remote: never a prompt (a sync started from the window has no terminal to
// answer one), never an askpass window, a bounded time, and no transport that runs programs.
import type { GitQueue } from "../git/gitQueue";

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

/** The ssh command the user configured for git (environment first, as git itself does), or "". */
export async function userSshCommand(git: GitQueue): Promise<string> {
  if (process.env.GIT_SSH_COMMAND) return process.env.GIT_SSH_COMMAND;
  return (await git.git(["config", "--get", "core.sshCommand"], true)).trim();
}

/** Runs a network git command in a queued task. */
export async function networkGit(git: GitQueue, args: string[]): Promise<string> {
  const env = networkEnv(await userSshCommand(git));
  return git.git([...NETWORK_CONFIG, ...args], false, { env, timeoutMs: NETWORK_TIMEOUT_MS });
}
