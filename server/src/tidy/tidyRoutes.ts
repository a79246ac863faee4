// POST /api/tidy: loose markdown files move into the library as notes; `moved` lists from and to.
import type { FastifyInstance } from "fastify";
import type { ServerContext } from "../context";
import { tidyVault } from "./tidyVault";

export function tidyRoutes(app: FastifyInstance, ctx: ServerContext): void {
  app.post("/api/tidy", async () => tidyVault(ctx));
}
