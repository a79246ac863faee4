// Where a document's images live, and how the document refers to them.

import { posix } from "node:path";
import { badRequest, refused } from "../errors";

/** Pasted images go to the document's project; documents outside any project use the inbox. */
export function assetsFolderFor(docRel: string): string {
  const parts = docRel.split("/");
  if (parts[0] === "projects" && parts.length > 2) return `projects/${parts[1]}/assets`;
  if (parts[0] === "library") return "library/assets";
  return "projects/inbox/assets";
}

/** The reference written into the document: relative to the document's own folder. */
export function referenceFrom(docRel: string, assetRel: string): string {
  return posix.relative(posix.dirname(docRel), assetRel);
}

/**
 * The vault path an image reference of a document points to. The reference is read as markdown
 * writes it (percent-encoding, <…>, a title after the target); links to other sites, absolute
 * paths and paths that climb out of the vault are refused.
 */
export function referencedPath(docRel: string, reference: string): string {
  let ref = reference.trim();
  const titled = /^(\S+)\s+(?:"[^"]*"|'[^']*'|\([^)]*\))$/.exec(ref);
  if (titled) ref = titled[1];
  if (ref.startsWith("<") && ref.endsWith(">")) ref = ref.slice(1, -1);
  ref = ref.replace(/[?#].*$/, "");
  if (/^[a-z][a-z0-9+.-]*:/i.test(ref) || ref.startsWith("//")) {
    throw refused("not a vault file", "Only images inside the vault are served here; links to other places load directly.");
  }
  if (/%[0-9a-f]{2}/i.test(ref)) {
    try {
      ref = decodeURIComponent(ref);
    } catch {
      throw badRequest("invalid reference", "The image reference has broken percent-encoding.");
    }
  }
  if (ref === "" || ref.includes("\0")) throw badRequest("invalid reference", "The image reference is empty.");
  if (ref.startsWith("/") || ref.includes("\\")) throw refused("path refused", "Image references must be relative to the document.");
  const target = posix.normalize(posix.join(posix.dirname(docRel), ref));
  if (target === ".." || target.startsWith("../") || target.startsWith("/")) {
    throw refused("path refused", "The image reference leads outside the vault.");
  }
  return target;
}
