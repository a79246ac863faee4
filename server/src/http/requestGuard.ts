// Refuses requests that did not come from our own page on this machine: a foreign Host (DNS
// rebinding), and state-changing requests with a foreign Origin or a body that is not JSON (the
// forms and "simple" requests another site can send without asking).
import type { FastifyReply, FastifyRequest } from "fastify";
import { ApiError } from "../errors";
import type { Listening } from "../services/services";

const SAFE_METHODS = new Set(["GET", "HEAD", "OPTIONS"]);

export function allowedHosts(port: number): string[] {
  return [`127.0.0.1:${port}`, `localhost:${port}`];
}

export function checkRequest(listening: Listening, req: FastifyRequest): void {
  const hosts = allowedHosts(listening.port);
  const host = (req.headers.host ?? "").toLowerCase();
  if (!hosts.includes(host)) {
    throw new ApiError(403, "host refused", "This server only answers requests addressed to 127.0.0.1 or localhost on its own port.");
  }
  if (SAFE_METHODS.has(req.method)) return;
  const origin = req.headers.origin;
  if (origin !== undefined && !hosts.some((h) => origin.toLowerCase() === `http://${h}`)) {
    throw new ApiError(403, "origin refused", "Requests that change the vault are accepted only from Sorvanta's own page.");
  }
  const type = (req.headers["content-type"] ?? "").split(";")[0].trim().toLowerCase();
  if (type !== "application/json") {
    throw new ApiError(403, "content type refused", "Send requests that change the vault as JSON (Content-Type: application/json).");
  }
}

export function requestGuard(listening: Listening) {
  return async (req: FastifyRequest, _reply: FastifyReply) => {
    checkRequest(listening, req);
  };
}
