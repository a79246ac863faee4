// Connecting a code repository: its agents get the vault's MCP server, the session-start brief
// and the working rules, in their own configuration files, merged into what is there.
import { promises as fs } from "node:fs";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { ApiError, badRequest } from "../errors";
import { writeFileAtomic } from "../vault/atomic";
import { confinePath, PathRefused } from "../vault/paths";
import { configFiles, type ConfigFile } from "./agentConfigs";
import { checkRepoDir, isInsideOrSame } from "./repoDir";
import { ensureRepoProject } from "./repoProject";
import { sorvantaCommand, type ProgramCommand } from "./sorvantaCommand";
import type { ConnectAnswer } from "@sorvanta/contract/vaultRecords";
export type { ConnectAnswer };

export interface ConnectBody {
  repoDir?: unknown;
  scope?: unknown;
}

/** One file: its new text written, or the reason it was left alone. */
async function updateFile(ctx: VaultAccess, repo: string, file: ConfigFile): Promise<"written" | "unchanged" | string> {
  let abs: string;
  try {
    // A link in the repository must not carry the write out of it.
    abs = confinePath(repo, file.rel).abs;
  } catch (err) {
    if (err instanceof PathRefused) return `its path is refused (${err.reason}); left as it is`;
    throw err;
  }
  if (isInsideOrSame(ctx.vault, abs)) return "it leads into the Sorvanta vault; left as it is";
  let existing: string | null = null;
  let mode = 0o644;
  try {
    const st = await fs.stat(abs);
    if (!st.isFile()) return "it is not a file; left as it is";
    mode = st.mode & 0o777;
    existing = await fs.readFile(abs, "utf8");
  } catch (err) {
    const code = (err as NodeJS.ErrnoException).code;
    if (code !== "ENOENT") return `it cannot be read (${code ?? (err as Error).message}); left as it is`;
  }
  const edit = file.edit(existing);
  if ("warning" in edit) return edit.warning;
  if (edit.text === existing) return "unchanged";
  try {
    await writeFileAtomic(abs, edit.text, mode);
  } catch (err) {
    return `it cannot be written (${(err as NodeJS.ErrnoException).code ?? (err as Error).message})`;
  }
  return "written";
}

// Two connects of the same repository at once would merge into each other's half-written view.
let queue: Promise<unknown> = Promise.resolve();

export function connectRepo(ctx: VaultAccess, body: ConnectBody, program: ProgramCommand = sorvantaCommand()): Promise<ConnectAnswer> {
  const run = queue.then(async (): Promise<ConnectAnswer> => {
    if (body.scope !== undefined && body.scope !== "project") {
      throw badRequest("unknown scope", 'Only scope "project" is supported: the configuration is written into the repository.');
    }
    const repo = await checkRepoDir(ctx.vault, body.repoDir);
    const project = await ensureRepoProject(ctx, repo);
    const answer: ConnectAnswer = { project, written: [], warnings: [] };
    let unchanged = 0;
    for (const file of configFiles({ project, vault: ctx.vault, program })) {
      const outcome = await updateFile(ctx, repo, file);
      if (outcome === "written") answer.written.push(file.rel);
      else if (outcome === "unchanged") unchanged++;
      else answer.warnings.push(`${file.rel}: ${outcome}`);
    }
    // Nothing written and nothing already right: the repository is not connected at all.
    if (answer.written.length === 0 && unchanged === 0) {
      ctx.log(`agents: connecting ${repo} wrote no file`);
      throw new ApiError(
        422,
        "no agent config file written",
        `None of the agent config files could be written in ${repo}: ${answer.warnings.join("; ")}. Fix or remove them, then connect again.`,
      );
    }
    ctx.log(`agents: connected ${repo} to project ${project} (${answer.written.length} files written)`);
    return answer;
  });
  queue = run.catch(() => undefined);
  return run;
}
