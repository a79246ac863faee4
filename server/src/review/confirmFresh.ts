// Records that the user confirmed a project document as fresh.
import type { ServerContext } from '../context';
import { badRequest, notFound } from '../errors';
import { FRESHNESS_PATH } from '../index/vaultPaths';
import { isoWithOffset } from '../vault/clock';
import { parseConfirmations, renderConfirmations } from './freshness';

export interface ConfirmFreshAnswer {
  path: string;
  confirmedAt: string;
}

export async function confirmFresh(ctx: ServerContext, path: unknown, now = new Date()): Promise<ConfirmFreshAnswer> {
  if (typeof path !== 'string' || path.trim() === '') {
    throw badRequest('missing path', 'Send the document\'s vault path as "path".');
  }
  const doc = ctx.resolveVaultPath(path);
  const current = await ctx.readFile(doc.rel);
  if (!current) throw notFound('unknown document', `There is no document ${doc.rel} in the vault.`);
  const confirmedAt = isoWithOffset(now);
  await ctx.withFileLock(FRESHNESS_PATH, async () => {
    const record = await ctx.readFile(FRESHNESS_PATH);
    const confirmed = parseConfirmations(record?.content);
    confirmed[doc.rel] = { confirmedAt, hash: current.hash };
    await ctx.writeFileAtomic(FRESHNESS_PATH, renderConfirmations(confirmed));
  });
  return { path: doc.rel, confirmedAt };
}
