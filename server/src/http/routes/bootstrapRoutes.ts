import type { FastifyInstance } from "fastify";
import type { ServerContext } from "../../context";
import { EMPTY_LLM } from "../../model/llmSettings";
import { modelQueue } from "../../queue/modelQueue";
import { maskLlm } from "../../settings/configStore";
import { proposalsForUi } from "../../today/todayData";

/** GET /api/bootstrap: projects (inbox first), proposals, git sync state, settings (masked), waiting model tasks. */
export function bootstrapRoutes(app: FastifyInstance, ctx: ServerContext): void {
  app.get("/api/bootstrap", async () => {
    const [config] = await Promise.all([ctx.readConfig(), ctx.git.syncReady()]);
    // Always a record, so that the settings page can fill in a channel that was never saved.
    const llm = maskLlm(config.llm) ?? EMPTY_LLM;
    return {
      projects: ctx.index.projects(),
      proposals: proposalsForUi(ctx),
      sync: ctx.git.syncState(),
      cwd: process.cwd(),
      config: { llm },
      vault: ctx.vault,
      queue: modelQueue(ctx).waiting(),
    };
  });
}
