// Forwards one call of the team page to the team hub: GET or POST to an endpoint under /team/,
// with the member token as a bearer token, a time limit and a cap on the answer's size. The hub's
// JSON answer comes back as it is; a hub that is down or answers something else becomes an
// {error, hint} that says so.
import { ApiError, badRequest } from "../errors";
import { readCappedBody } from "../net/readCappedBody";
import { MASKED_SECRET } from "../settings/configStore";
import { hubEndpointUrl, parseHubAddress, sameHub } from "./hubAddress";
import type { TeamConfig } from "./teamConfig";

export interface ProxyLimits {
  timeoutMs: number;
  maxAnswerBytes: number;
}

export const DEFAULT_PROXY_LIMITS: ProxyLimits = { timeoutMs: 10_000, maxAnswerBytes: 4 * 1024 * 1024 };

export interface ProxyAnswer {
  status: number;
  body: unknown;
}

const givenText = (value: unknown): string => (typeof value === "string" ? value.trim() : "");

/**
 * Which address and token a call uses. A given token that is empty or the mask means "the saved
 * one", and the saved token only ever goes to the saved address: typing another address must not
 * send the saved token there.
 */
export function proxyTarget(body: Record<string, unknown>, saved: TeamConfig): { base: URL; token: string } {
  const address = givenText(body.serverUrl) || saved.serverUrl;
  if (!address) throw badRequest("hub not configured", "Enter the team hub's address and your member token, then Connect.");
  const base = parseHubAddress(address);
  const given = givenText(body.token);
  let token = given && given !== MASKED_SECRET ? given : "";
  if (!token && saved.token && saved.serverUrl && sameHub(base, saved.serverUrl)) token = saved.token;
  return { base, token };
}

function methodOf(value: unknown): "GET" | "POST" {
  if (value === undefined || value === null || value === "") return "GET";
  if (value === "GET" || value === "POST") return value;
  throw badRequest("method refused", "The team hub is called with GET or POST only.");
}

export async function forwardToHub(body: unknown, saved: TeamConfig, limits: ProxyLimits = DEFAULT_PROXY_LIMITS): Promise<ProxyAnswer> {
  const record = body !== null && typeof body === "object" ? (body as Record<string, unknown>) : {};
  const method = methodOf(record.method);
  const { base, token } = proxyTarget(record, saved);
  const target = hubEndpointUrl(base, record.endpoint);
  const where = base.origin;
  const headers: Record<string, string> = { accept: "application/json" };
  if (token) headers.authorization = `Bearer ${token}`;
  let payload: string | undefined;
  if (method === "POST") {
    headers["content-type"] = "application/json";
    payload = JSON.stringify(record.payload ?? {});
  }

  let res: Response;
  try {
    res = await fetch(target, {
      method,
      headers,
      body: payload,
      // A redirect could carry the token elsewhere; the hub answers directly or not at all.
      redirect: "manual",
      signal: AbortSignal.timeout(limits.timeoutMs),
    });
  } catch (err) {
    const e = err as Error & { cause?: { code?: string } };
    if (e.name === "TimeoutError") {
      throw new ApiError(504, "hub timeout", `The team hub at ${where} did not answer within ${Math.round(limits.timeoutMs / 1000)} s.`);
    }
    const code = e.cause?.code ? ` (${e.cause.code})` : "";
    throw new ApiError(
      502,
      "hub unreachable",
      `The team hub at ${where} cannot be reached${code}; check the address and that the hub is running.`,
    );
  }

  let text: string | null;
  try {
    text = await readCappedBody(res, limits.maxAnswerBytes);
  } catch {
    throw new ApiError(502, "hub answer broken", `The team hub at ${where} broke off its answer.`);
  }
  if (text === null) {
    throw new ApiError(
      502,
      "hub answer too large",
      `The team hub at ${where} sent more than ${limits.maxAnswerBytes >> 20} MiB; is the address right?`,
    );
  }
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    parsed = undefined;
  }
  if (parsed === undefined || parsed === null || typeof parsed !== "object") {
    throw new ApiError(
      502,
      "hub answer not understood",
      `The server at ${where} did not answer like a Sorvanta team hub (HTTP ${res.status}); check the address.`,
    );
  }
  return { status: res.status, body: parsed };
}
