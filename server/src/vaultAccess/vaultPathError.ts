// A path from outside that does not lead into the vault. The HTTP boundary answers it with 403;
// the command line and the MCP server show its hint.
import { DomainError } from "../errors";

export class VaultPathError extends DomainError {
  constructor(
    readonly path: string,
    readonly reason: string,
  ) {
    super("path refused", `The path "${String(path).slice(0, 200)}" is not inside the vault (${reason}).`);
  }
}
