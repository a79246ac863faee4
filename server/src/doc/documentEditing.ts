// Everything the document page needs from the server, registered as one feature.

import type { FastifyInstance } from "fastify";
import type { ServerContext } from "../context";
import { assetRoutes } from "../assets/assetRoutes";
import { relatedRoutes } from "../related/relatedEnricher";
import { documentRoutes } from "./documentRoutes";

export function documentEditing(app: FastifyInstance, ctx: ServerContext): void {
  documentRoutes(app, ctx);
  assetRoutes(app, ctx);
  relatedRoutes(app, ctx);
}
