// Refuses a body larger than its route takes before anything parses it, but only after reading
// it to the end: answering while the client is still sending makes the socket close under it,
// and the person sees a reset connection instead of the "too large" hint.
import type { FastifyRequest } from "fastify";
import { ApiError } from "../errors";

export const TOO_LARGE = "The request is too large for the local server.";

/** Beyond this a body is not drained; the connection is simply refused with it unread. */
const MAX_DRAIN = 64 * 1024 * 1024;

export async function oversizeGuard(req: FastifyRequest): Promise<void> {
  const length = Number(req.headers["content-length"]);
  const limit = req.routeOptions.bodyLimit;
  if (!Number.isFinite(length) || limit === undefined || length <= limit) return;
  if (length <= MAX_DRAIN) {
    await new Promise<void>((resolve) => {
      req.raw.once("end", resolve);
      req.raw.once("error", () => resolve());
      req.raw.resume();
    });
  }
  throw new ApiError(413, "body too large", tooLargeHint(req));
}

/** What to tell a person whose request was too large: the route's own advice, if it has some. */
export function tooLargeHint(req: FastifyRequest): string {
  return req.routeOptions.config?.tooLargeHint ?? TOO_LARGE;
}

declare module "fastify" {
  interface FastifyContextConfig {
    /** Said instead of the general "too large" hint when a body is over the route's limit. */
    tooLargeHint?: string;
  }
}
