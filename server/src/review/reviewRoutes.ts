// POST /api/notes/{id}/compress and POST /api/docs/confirm-fresh, two review actions of Today.
// Each is added only where no earlier route module answers the same call, since fastify
// refuses a route registered twice.
import type { FastifyInstance } from 'fastify';
import type { ServerContext } from '../context';
import { compressNote } from './compressNote';
import { confirmFresh } from './confirmFresh';

export const COMPRESS_URL = '/api/notes/:id/compress';
export const CONFIRM_FRESH_URL = '/api/docs/confirm-fresh';

export function reviewRoutes(app: FastifyInstance, ctx: ServerContext): void {
  if (!app.hasRoute({ method: 'POST', url: COMPRESS_URL })) {
    app.post<{ Params: { id: string } }>(COMPRESS_URL, async (req) => compressNote(ctx, req.params.id));
  }
  if (!app.hasRoute({ method: 'POST', url: CONFIRM_FRESH_URL })) {
    app.post<{ Body: { path?: unknown } | undefined }>(CONFIRM_FRESH_URL, async (req) =>
      confirmFresh(ctx, req.body?.path),
    );
  }
}
