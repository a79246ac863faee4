// Runs the real git binary without a shell.
import { execFile } from "node:child_process";

export class GitError extends Error {
  constructor(
    message: string,
    readonly stderr: string,
    readonly code: number | null,
  ) {
    super(message);
  }
}

const FALLBACK_IDENTITY = { name: "Sorvanta", email: "sorvanta@localhost" };

/** Identity flags used when the machine has no git identity configured. */
export function identityArgs(hasIdentity: boolean): string[] {
  return hasIdentity ? [] : ["-c", `user.name=${FALLBACK_IDENTITY.name}`, "-c", `user.email=${FALLBACK_IDENTITY.email}`];
}

export function runGit(cwd: string, args: string[], opts: { allowFail?: boolean; env?: NodeJS.ProcessEnv } = {}): Promise<string> {
  return new Promise((resolve, reject) => {
    execFile(
      "git",
      args,
      { cwd, env: { ...process.env, GIT_TERMINAL_PROMPT: "0", LC_ALL: "C", ...opts.env }, maxBuffer: 64 * 1024 * 1024 },
      (err, stdout, stderr) => {
        if (err && !opts.allowFail) {
          const code = typeof (err as NodeJS.ErrnoException & { code?: unknown }).code === "number" ? ((err as unknown as { code: number }).code) : null;
          reject(new GitError(`git ${args[0]} failed: ${String(stderr).trim() || err.message}`, String(stderr), code));
        } else resolve(String(stdout));
      },
    );
  });
}

export async function hasGitIdentity(cwd: string): Promise<boolean> {
  const [name, email] = await Promise.all(["user.name", "user.email"].map((key) => runGit(cwd, ["config", key], { allowFail: true })));
  return name.trim() !== "" && email.trim() !== "";
}
