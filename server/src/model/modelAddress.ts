// Where the model server lives decides whether note snippets may go there: loopback and private
// networks are the user's own machines; anything else is a cloud provider and needs consent.
import { lookup } from "node:dns/promises";
import { isIP } from "node:net";
import { ModelError } from "./modelError";

function ipv4Local(ip: string): boolean {
  const [a, b] = ip.split(".").map(Number);
  return a === 127 || a === 10 || (a === 172 && b >= 16 && b <= 31) || (a === 192 && b === 168) || (a === 169 && b === 254) || a === 0;
}

/** True for loopback, private (RFC 1918, fc00::/7) and link-local addresses. */
export function isLocalAddress(ip: string): boolean {
  const bare = ip.replace(/^\[|\]$/g, "").toLowerCase();
  const kind = isIP(bare);
  if (kind === 4) return ipv4Local(bare);
  if (kind !== 6) return false;
  const mapped = /^(?:0{0,4}:){0,5}(?:0{0,4}:)?ffff:(\d+\.\d+\.\d+\.\d+)$/.exec(bare) ?? /^::ffff:(\d+\.\d+\.\d+\.\d+)$/.exec(bare);
  if (mapped) return ipv4Local(mapped[1]);
  if (bare === "::1") return true;
  const first = Number.parseInt(bare.split(":")[0] || "0", 16);
  return (first & 0xfe00) === 0xfc00 || (first & 0xffc0) === 0xfe80;
}

export type Lookup = (host: string) => Promise<string[]>;
const systemLookup: Lookup = async (host) => (await lookup(host, { all: true })).map((a) => a.address);

/**
 * Refuses (403) a model address outside this machine and the local network unless the user
 * consented to a cloud provider. A host name counts as local only when every address it
 * resolves to is local.
 */
export async function checkModelAddress(baseUrl: string, cloudConsent: boolean, resolve: Lookup = systemLookup): Promise<void> {
  if (cloudConsent) return;
  const host = new URL(baseUrl).hostname.replace(/^\[|\]$/g, "");
  let addresses: string[];
  if (isIP(host)) addresses = [host];
  else if (host === "localhost" || host.endsWith(".localhost")) return;
  else {
    try {
      addresses = await resolve(host);
    } catch {
      throw new ModelError(502, "model unreachable", `The model server's host ${host} cannot be found; check the Base URL.`);
    }
  }
  if (addresses.length > 0 && addresses.every(isLocalAddress)) return;
  throw new ModelError(
    403,
    "cloud consent needed",
    `${host} is not on this machine or your local network, so queued note snippets would leave it. Tick "Allow sending queued note snippets if Base URL is a cloud provider" to allow that, or use a local model server.`,
  );
}
