// A document path from outside (a request, an agent's tool call), confined to the vault and
// required to be markdown.
import { badRequest } from "../errors";
import type { VaultFiles } from "../vaultAccess/vaultFiles";
import { isMarkdownPath } from "./documentPolicy";

export function documentPath(files: VaultFiles, raw: unknown): string {
  if (typeof raw !== "string" || raw === "")
    throw badRequest("missing path", "Name the document by its vault path, e.g. projects/inbox/_index.md.");
  const { rel } = files.resolveVaultPath(raw);
  if (!isMarkdownPath(rel)) throw badRequest("not a document", `${rel} is not a markdown document (.md).`);
  return rel;
}
