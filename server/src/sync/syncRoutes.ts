// POST /api/sync/remote, /api/sync/run and /api/sync/resolve-conflict; the quiet background fetch.
import type { ConflictResolved, RemoteSaved, SyncResult } from "@sorvanta/contract/syncRecords";
import type { FastifyInstance } from "fastify";
import { body, checkedByDomain } from "../http/schemaParts";
import type { Services } from "../services/services";
import { BACKGROUND_FETCH_MS } from "./syncService";

export function syncRoutes(app: FastifyInstance, { sync }: Pick<Services, "sync">): void {
  const every = Number(process.env.SORVANTA_FETCH_INTERVAL_MS ?? BACKGROUND_FETCH_MS);
  sync.startBackgroundFetch(Number.isFinite(every) ? every : BACKGROUND_FETCH_MS);
  app.addHook("onClose", async () => sync.stopBackgroundFetch());

  app.post<{ Body: { remoteUrl?: unknown } }>(
    "/api/sync/remote",
    { schema: { body: body({ remoteUrl: checkedByDomain }) } },
    async (req): Promise<RemoteSaved> => {
      const { remoteUrl } = await sync.saveRemote(req.body?.remoteUrl ?? "");
      return { ok: true, remoteUrl };
    },
  );
  app.post("/api/sync/run", async (): Promise<SyncResult> => sync.run());
  app.post<{ Body: { path?: unknown; resolution?: unknown } }>(
    "/api/sync/resolve-conflict",
    { schema: { body: body({ path: checkedByDomain, resolution: checkedByDomain }) } },
    async (req): Promise<ConflictResolved> => {
      const outcome = await sync.resolve(req.body?.path, req.body?.resolution);
      return { ok: true, ...outcome };
    },
  );
}
