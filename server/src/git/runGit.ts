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

export interface RunGitOptions {
  allowFail?: boolean;
  env?: NodeJS.ProcessEnv;
  /** Kills git after this long (network work); the failure then reads "timed out". */
  timeoutMs?: number;
}

function runGitRaw(cwd: string, args: string[], opts: RunGitOptions, encoding: "utf8" | "buffer"): Promise<string | Buffer> {
  return new Promise((resolve, reject) => {
    execFile(
      "git",
      args,
      {
        cwd,
        env: { ...process.env, GIT_TERMINAL_PROMPT: "0", LC_ALL: "C", ...opts.env },
        maxBuffer: 64 * 1024 * 1024,
        encoding,
        timeout: opts.timeoutMs ?? 0,
        killSignal: "SIGKILL",
      },
      (err, stdout, stderr) => {
        if (err && !opts.allowFail) {
          const code =
            typeof (err as NodeJS.ErrnoException & { code?: unknown }).code === "number" ? (err as unknown as { code: number }).code : null;
          const timedOut = (err as { killed?: boolean }).killed === true && opts.timeoutMs !== undefined;
          const detail = timedOut ? `timed out after ${Math.round(opts.timeoutMs! / 1000)} s` : String(stderr).trim() || err.message;
          reject(
            new GitError(
              `git ${args.find((a) => !a.startsWith("-") && !a.includes("=")) ?? args[0]} failed: ${detail}`,
              timedOut ? detail : String(stderr),
              code,
            ),
          );
        } else resolve(stdout);
      },
    );
  });
}

export async function runGit(cwd: string, args: string[], opts: RunGitOptions = {}): Promise<string> {
  return String(await runGitRaw(cwd, args, opts, "utf8"));
}

/** Like runGit, for output that may not be text (a file's content from the index). */
export async function runGitBytes(cwd: string, args: string[], opts: RunGitOptions = {}): Promise<Buffer> {
  return (await runGitRaw(cwd, args, opts, "buffer")) as Buffer;
}

export async function hasGitIdentity(cwd: string): Promise<boolean> {
  const [name, email] = await Promise.all(["user.name", "user.email"].map((key) => runGit(cwd, ["config", key], { allowFail: true })));
  return name.trim() !== "" && email.trim() !== "";
}
