// The code repository a person connects: an existing folder, named by its absolute path, that is
// not the vault or inside it (symlinks resolved first, so a link into the vault is refused too).
import { promises as fs } from "node:fs";
import { isAbsolute, relative } from "node:path";
import { badRequest, notFound, refused } from "../errors";

const EXAMPLE = "e.g. /home/me/src/my-app";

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
  if (isInsideOrSame(vault, real)) {
    throw refused(
      "repoDir inside the vault",
      `${dir.slice(0, 200)} is inside the Sorvanta vault (${vault}); connect a code repository outside it.`,
    );
  }
  return real;
}
