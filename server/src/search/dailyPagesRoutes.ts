// Registers search, timeline and the Today page's compress action.
import type { FastifyInstance } from "fastify";
import type { ServerContext } from "../context";
import { reviewRoutes } from "../review/reviewRoutes";
import { timelineRoutes } from "../timeline/timelineRoutes";
import { searchRoutes } from "./searchRoutes";

export function dailyPagesRoutes(app: FastifyInstance, ctx: ServerContext): void {
  searchRoutes(app, ctx);
  timelineRoutes(app, ctx);
  reviewRoutes(app, ctx);
}
