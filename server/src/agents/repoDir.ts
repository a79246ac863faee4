// The code repository a person connects: an existing folder, named by its absolute path, that is
// not the file system's root, the home folder, the vault or inside it (symlinks resolved first,
// so a link into the vault is refused too). Connecting writes agent files into the folder, so a
// folder that holds far more than one project must not take them.
import { promises as fs } from "node:fs";
import { homedir } from "node:os";
import { isAbsolute, parse, relative } from "node:path";
import { badRequest, notFound, refused } from "../errors";

const EXAMPLE = "e.g. /home/me/src/my-app";
const WHAT_A_REPOSITORY_IS = `A repository folder is the top folder of one code project, the one that holds its .git folder (${EXAMPLE}).`;

async function realHome(): Promise<string | null> {
  try {
    return await fs.realpath(homedir());
  } catch {
    return null;
  }
}

export function isInsideOrSame(root: string, path: string): boolean {
  const rel = relative(root, path);
  return rel === "" || (!rel.startsWith("..") && !isAbsolute(rel));
}

/** The repository's real path, or a refusal with a hint. */
export async function checkRepoDir(vault: string, raw: unknown): Promise<string> {
  if (typeof raw !== "string" || raw.trim() === "")
    throw badRequest("missing repoDir", `Enter the absolute path of a code repository (${EXAMPLE}).`);
  const dir = raw.trim();
  if (dir.includes("\0")) throw badRequest("invalid repoDir", "The repository path contains a NUL character.");
  if (!isAbsolute(dir))
    throw badRequest("relative repoDir", `"${dir.slice(0, 200)}" is a relative path; enter the repository's absolute path (${EXAMPLE}).`);
  let real: string;
  try {
    real = await fs.realpath(dir);
  } catch {
    throw notFound("no such folder", `There is no folder at ${dir.slice(0, 200)}; check the path of the repository.`);
  }
  if (!(await fs.stat(real)).isDirectory())
    throw badRequest("not a folder", `${dir.slice(0, 200)} is a file; enter the repository's folder.`);
  const shown = dir.slice(0, 200);
  if (real === parse(real).root) {
    throw refused("repoDir is the root", `${shown} is the whole file system, not a repository. ${WHAT_A_REPOSITORY_IS}`);
  }
  if (real === (await realHome())) {
    throw refused("repoDir is the home folder", `${shown} is your home folder, not a repository. ${WHAT_A_REPOSITORY_IS}`);
  }
  if (isInsideOrSame(vault, real)) {
    throw refused(
      "repoDir inside the vault",
      `${shown} is inside the Sorvanta vault (${vault}); connect a code repository outside it. ${WHAT_A_REPOSITORY_IS}`,
    );
  }
  return real;
}
