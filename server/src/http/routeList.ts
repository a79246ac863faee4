// Every route module of the app, in the order they register. Each feature folder holds its own
// `*Routes.ts`; add yours with one import and one entry. The HTTP layer knows features only here.
import type { FastifyInstance } from "fastify";
import { agentRoutes } from "../agents/agentRoutes";
import { assetRoutes } from "../assets/assetRoutes";
import { bootstrapRoutes } from "../bootstrap/bootstrapRoutes";
import { cardRoutes } from "../cards/cardRoutes";
import { documentRoutes } from "../doc/documentRoutes";
import { eventRoutes } from "../events/eventRoutes";
import { insightsRoutes } from "../insights/insightsRoutes";
import { journalRoutes } from "../journal/journalRoutes";
import { noteRoutes } from "../notes/noteRoutes";
import { projectRoutes } from "../projects/projectRoutes";
import { proposalRoutes } from "../proposals/proposalRoutes";
import { queueRoutes } from "../queue/queueRoutes";
import { reviewRoutes } from "../review/reviewRoutes";
import { searchRoutes } from "../search/searchRoutes";
import { sessionRoutes } from "../sessions/sessionRoutes";
import type { Services } from "../services/services";
import { configRoutes } from "../settings/configRoutes";
import { syncRoutes } from "../sync/syncRoutes";
import { teamRoutes } from "../team/teamRoutes";
import { tidyRoutes } from "../tidy/tidyRoutes";
import { timelineRoutes } from "../timeline/timelineRoutes";
import { todayRoutes } from "../today/todayRoutes";
import { undoRoutes } from "../undo/undoRoutes";

/** Registers one feature's routes; it takes from `services` only what it names in its signature. */
export type RouteModule = (app: FastifyInstance, services: Services) => void | Promise<void>;

export const routeList: RouteModule[] = [
  bootstrapRoutes,
  todayRoutes,
  journalRoutes,
  noteRoutes,
  projectRoutes,
  proposalRoutes,
  eventRoutes,
  searchRoutes,
  timelineRoutes,
  reviewRoutes,
  documentRoutes,
  assetRoutes,
  agentRoutes,
  teamRoutes,
  cardRoutes,
  insightsRoutes,
  syncRoutes,
  queueRoutes,
  configRoutes,
  tidyRoutes,
  undoRoutes,
  sessionRoutes,
];
