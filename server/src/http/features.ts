// The route modules the app registers, in order. Add yours with one import and one entry.
import type { FastifyInstance } from "fastify";
import type { ServerContext } from "../context";
import { coreRoutes } from "./routes/coreRoutes";
import { dailyPagesRoutes } from "../search/dailyPagesRoutes";
import { documentEditing } from "../doc/documentEditing";
import { syncRoutes } from "../sync/syncRoutes";
import { queueRoutes } from "../queue/queueRoutes";
import { configRoutes } from "../settings/configRoutes";
import { tidyRoutes } from "../tidy/tidyRoutes";

export type RegisterRoutes = (app: FastifyInstance, ctx: ServerContext) => void | Promise<void>;

export const features: RegisterRoutes[] = [
  coreRoutes,
  dailyPagesRoutes,
  documentEditing,
  syncRoutes,
  queueRoutes,
  configRoutes,
  tidyRoutes,
];
