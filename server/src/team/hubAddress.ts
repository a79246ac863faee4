// Checks on the team hub's address and on the hub endpoints the proxy may reach.
import { badRequest } from "../errors";

/** A hub base address: http or https only, no user name or password inside it. */
export function parseHubAddress(value: string): URL {
  let url: URL;
  try {
    url = new URL(value);
  } catch {
    throw badRequest("invalid hub address", `"${value.slice(0, 200)}" is not an address; write it like http://team-hub.local:4380.`);
  }
  if (url.protocol !== "http:" && url.protocol !== "https:") {
    throw badRequest("invalid hub address", "The team hub's address must start with http:// or https://.");
  }
  if (url.username || url.password) {
    throw badRequest("invalid hub address", "Leave the token out of the address; put it in the token field.");
  }
  return url;
}

const ENDPOINT_RE = /^\/team\/[A-Za-z0-9._~-]+(?:\/[A-Za-z0-9._~-]+)*$/;

/** The hub URL for an endpoint under /team/; anything else (other paths, `..`, queries) is refused. */
export function hubEndpointUrl(base: URL, endpoint: unknown): URL {
  if (typeof endpoint !== "string" || !ENDPOINT_RE.test(endpoint) || endpoint.split("/").some((s) => s === "." || s === "..")) {
    throw badRequest("endpoint refused", "Only the team hub's endpoints under /team/ can be called (e.g. /team/info).");
  }
  // A hub behind a reverse proxy may live under a path prefix; keep it.
  const prefix = base.pathname.replace(/\/+$/, "");
  const target = new URL(base.origin);
  target.pathname = prefix + endpoint;
  return target;
}

/** Whether an address names the same hub as the saved one (a trailing slash aside). */
export function sameHub(base: URL, savedAddress: string): boolean {
  try {
    const saved = new URL(savedAddress);
    return saved.origin === base.origin && saved.pathname.replace(/\/+$/, "") === base.pathname.replace(/\/+$/, "");
  } catch {
    return false;
  }
}
