// Documents the user has confirmed as still fresh, kept in .sorvanta/freshness.json as
// { "<doc path>": { "confirmedAt": ISO time, "hash": version hash of the document then } }.
// A confirmation holds while the document is unchanged and nothing in its project changed
// after it; the Today dashboard asks `isConfirmedFresh` before listing a document as stale.
import type { ServerContext } from '../context';
import { FRESHNESS_PATH } from '../index/vaultPaths';

export interface FreshConfirmation {
  confirmedAt: string;
  hash: string;
}

export type FreshConfirmations = Record<string, FreshConfirmation>;

function isConfirmation(value: unknown): value is FreshConfirmation {
  const v = value as FreshConfirmation | null;
  return typeof v?.confirmedAt === 'string' && !Number.isNaN(Date.parse(v.confirmedAt)) && typeof v.hash === 'string';
}

/** Reads the record's text; anything unreadable counts as no confirmations. */
export function parseConfirmations(text: string | null | undefined): FreshConfirmations {
  if (!text) return {};
  try {
    const data = JSON.parse(text) as unknown;
    if (!data || typeof data !== 'object' || Array.isArray(data)) return {};
    const out: FreshConfirmations = {};
    for (const [path, value] of Object.entries(data)) if (isConfirmation(value)) out[path] = value;
    return out;
  } catch {
    return {};
  }
}

export function renderConfirmations(confirmed: FreshConfirmations): string {
  const sorted = Object.fromEntries(Object.entries(confirmed).sort(([a], [b]) => a.localeCompare(b)));
  return JSON.stringify(sorted, null, 2) + '\n';
}

export async function readConfirmations(ctx: Pick<ServerContext, 'readFile'>): Promise<FreshConfirmations> {
  const file = await ctx.readFile(FRESHNESS_PATH);
  return parseConfirmations(file?.content);
}

const instant = (t: number | Date | string): number =>
  typeof t === 'number' ? t : t instanceof Date ? t.getTime() : Date.parse(t);

/**
 * True while `docPath` was confirmed at or after the project's last change and, when
 * `currentHash` is given, the document still has the bytes it had when confirmed.
 * `lastProjectChange` is what the caller measures staleness by (ms since the epoch, a Date or
 * an ISO text), e.g. the newest `updated` among the project's notes.
 */
export function isConfirmedFresh(
  confirmations: FreshConfirmations,
  docPath: string,
  lastProjectChange: number | Date | string,
  currentHash?: string,
): boolean {
  const confirmation = confirmations[docPath];
  if (!confirmation) return false;
  if (currentHash !== undefined && confirmation.hash !== currentHash) return false;
  const changed = instant(lastProjectChange);
  if (Number.isNaN(changed)) return false;
  return Date.parse(confirmation.confirmedAt) >= changed;
}
