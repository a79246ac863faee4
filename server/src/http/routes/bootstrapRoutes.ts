import type { FastifyInstance } from "fastify";
import type { ServerContext } from "../../context";
import { maskLlm } from "../../settings/configStore";
import { proposalsForUi } from "../../today/todayData";

/** GET /api/bootstrap: projects (inbox first), proposals, git sync state, settings (masked). */
export function bootstrapRoutes(app: FastifyInstance, ctx: ServerContext): void {
  app.get("/api/bootstrap", async () => {
    const [config] = await Promise.all([ctx.readConfig(), ctx.git.syncReady()]);
    const llm = maskLlm(config.llm);
    return {
      projects: ctx.index.projects(),
      proposals: proposalsForUi(ctx),
      sync: ctx.git.syncState(),
      cwd: process.cwd(),
      config: llm ? { llm } : {},
      vault: ctx.vault,
      queue: [],
    };
  });
}
