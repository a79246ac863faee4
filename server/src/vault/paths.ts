// Confines every path that comes from outside to the vault folder.
import { realpathSync, lstatSync } from "node:fs";
import { homedir } from "node:os";
import { isAbsolute, join, relative, resolve } from "node:path";

export class PathRefused extends Error {
  constructor(readonly reason: string) {
    super(reason);
  }
}

/** The vault folder: `--vault`, else $SORVANTA_VAULT, else ~/Sorvanta. */
export function vaultLocation(flag: string | undefined, env: NodeJS.ProcessEnv = process.env): string {
  if (flag) return resolve(flag);
  if (env.SORVANTA_VAULT) return resolve(env.SORVANTA_VAULT);
  return join(homedir(), "Sorvanta");
}

function isInside(root: string, abs: string): boolean {
  const rel = relative(root, abs);
  return rel === "" || (!rel.startsWith("..") && !isAbsolute(rel));
}

/**
 * Turns a vault-relative path as received (already URL-decoded once by the HTTP layer) into an
 * absolute path inside `root`. Refuses absolute paths, `..` segments, NUL, backslashes, leftover
 * percent-encoding and any symlink on the way that leads outside the vault. The target itself
 * need not exist. Returns the absolute path and the normalised relative path (forward slashes).
 */
export function confinePath(root: string, rel: string): { abs: string; rel: string } {
  if (typeof rel !== "string" || rel.length === 0) throw new PathRefused("empty path");
  if (rel.includes("\0")) throw new PathRefused("path contains NUL");
  // Decoding happens once, at the boundary; anything still encoded is an attempt to smuggle.
  if (/%[0-9a-fA-F]{2}/.test(rel)) throw new PathRefused("path is still percent-encoded");
  if (rel.includes("\\")) throw new PathRefused("path contains a backslash");
  if (rel.startsWith("/") || isAbsolute(rel) || /^[A-Za-z]:/.test(rel)) throw new PathRefused("absolute path");
  const parts = rel.split("/").filter((p) => p !== "" && p !== ".");
  if (parts.some((p) => p === "..")) throw new PathRefused("path leaves the vault");
  if (parts.length === 0) throw new PathRefused("empty path");
  if (parts[0] === ".git") throw new PathRefused("the vault's git folder is not a document");
  const realRoot = realpathSync(root);
  let current = realRoot;
  for (let i = 0; i < parts.length; i++) {
    const next = join(current, parts[i]);
    let isLink: boolean;
    try {
      isLink = lstatSync(next).isSymbolicLink();
    } catch {
      // Missing from here on: nothing further can be a link.
      current = join(current, ...parts.slice(i));
      break;
    }
    if (isLink) {
      try {
        current = realpathSync(next);
      } catch {
        throw new PathRefused("path goes through a broken link");
      }
    } else {
      current = next;
    }
    if (!isInside(realRoot, current)) throw new PathRefused("path leads outside the vault");
  }
  return { abs: current, rel: parts.join("/") };
}
