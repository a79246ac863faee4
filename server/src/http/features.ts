// The route modules the app registers, in order. Add yours with one import and one entry.
import type { FastifyInstance } from "fastify";
import type { ServerContext } from "../context";
import { coreRoutes } from "./routes/coreRoutes";
import { dailyPagesRoutes } from "../search/dailyPagesRoutes";
import { documentEditing } from "../doc/documentEditing";
import { agentRoutes } from "../agents/agentRoutes";
import { teamRoutes } from "../team/teamRoutes";
import { cardRoutes } from "../cards/cardRoutes";
import { insightsRoutes } from "../insights/insightsRoutes";
import { syncRoutes } from "../sync/syncRoutes";
import { queueRoutes } from "../queue/queueRoutes";
import { configRoutes } from "../settings/configRoutes";
import { tidyRoutes } from "../tidy/tidyRoutes";

export type RegisterRoutes = (app: FastifyInstance, ctx: ServerContext) => void | Promise<void>;

export const features: RegisterRoutes[] = [
  coreRoutes,
  dailyPagesRoutes,
  documentEditing,
  agentRoutes,
  teamRoutes,
  cardRoutes,
  insightsRoutes,
  syncRoutes,
  queueRoutes,
  configRoutes,
  tidyRoutes,
];
