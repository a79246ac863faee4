// The vault's core calls: bootstrap, today, journal, notes, projects, proposals, change events.
import type { FastifyInstance } from "fastify";
import type { ServerContext } from "../../context";
import { bootstrapRoutes } from "./bootstrapRoutes";
import { eventRoutes } from "./eventRoutes";
import { journalRoutes } from "./journalRoutes";
import { noteRoutes } from "./noteRoutes";
import { projectRoutes } from "./projectRoutes";
import { proposalRoutes } from "./proposalRoutes";
import { todayRoutes } from "./todayRoutes";

export function coreRoutes(app: FastifyInstance, ctx: ServerContext): void {
  for (const register of [bootstrapRoutes, todayRoutes, journalRoutes, noteRoutes, projectRoutes, proposalRoutes, eventRoutes]) {
    register(app, ctx);
  }
}
