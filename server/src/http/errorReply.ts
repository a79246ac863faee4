// Every failure answers JSON {error, hint}: `hint` is what the UI shows the person.
import type { FastifyError, FastifyReply, FastifyRequest } from "fastify";
import { ApiError } from "../errors";
import { VaultPathError } from "../vaultAccess/vaultPathError";
import { TOO_LARGE, tooLargeHint } from "./oversizeGuard";
import { validationHint } from "./validationHint";

export function errorBody(err: unknown): { status: number; body: { error: string; hint: string } } {
  if (err instanceof ApiError) return { status: err.status, body: { error: err.error, hint: err.hint } };
  // A path that leads out of the vault is refused.
  if (err instanceof VaultPathError) return { status: 403, body: { error: err.error, hint: err.hint } };
  const fe = err as FastifyError;
  const status = typeof fe?.statusCode === "number" ? fe.statusCode : 500;
  if (status === 413) return { status, body: { error: "body too large", hint: TOO_LARGE } };
  if (status === 415)
    return { status: 403, body: { error: "content type refused", hint: "Send requests as JSON (Content-Type: application/json)." } };
  if (fe?.validation) return { status: 400, body: { error: "invalid request", hint: validationHint(fe.validationContext, fe.validation) } };
  if (status >= 400 && status < 500)
    return { status, body: { error: "bad request", hint: fe.message || "The request could not be read." } };
  return { status: 500, body: { error: "internal error", hint: "The local server failed; see its log for details." } };
}

export function errorHandler(log: (m: string) => void) {
  return (err: FastifyError, req: FastifyRequest, reply: FastifyReply) => {
    const { status, body } = errorBody(err);
    // A body that came without its length is measured by the parser; the route's advice holds too.
    if (status === 413 && !(err instanceof ApiError)) body.hint = tooLargeHint(req);
    if (status >= 500) log(`${req.method} ${req.url.split("?")[0]} failed: ${err.stack ?? err.message}`);
    void reply.code(status).header("content-type", "application/json; charset=utf-8").send(body);
  };
}
