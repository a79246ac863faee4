import type { FastifyInstance } from "fastify";
import type { Bootstrap } from "@sorvanta/contract/bootstrapRecords";
import type { StartupProgress } from "@sorvanta/contract/startupRecords";
import { EMPTY_LLM } from "../model/llmSettings";
import type { Services } from "../services/services";
import { maskLlm } from "../settings/configStore";
import { proposalsForUi } from "../today/todayData";
import { STARTUP_PATH } from "./startupProgress";

type BootstrapServices = Pick<Services, "vault" | "index" | "syncStatus" | "config" | "modelQueue">;

/** GET /api/bootstrap: projects (inbox first), proposals, git sync state, settings (masked), waiting model tasks. */
export function bootstrapRoutes(app: FastifyInstance, s: BootstrapServices): void {
  app.get("/api/bootstrap", async (): Promise<Bootstrap> => {
    const [config] = await Promise.all([s.config.read(), s.syncStatus.ready()]);
    // Always a record, so that the settings page can fill in a channel that was never saved.
    const llm = maskLlm(config.llm) ?? EMPTY_LLM;
    return {
      projects: s.index.projects(),
      proposals: proposalsForUi(s.index),
      sync: s.syncStatus.current(),
      cwd: process.cwd(),
      config: { llm },
      vault: s.vault,
      queue: s.modelQueue.waiting(),
    };
  });

  // Before the routes exist the server answers this itself (startupProgress.ts); from now on, done.
  app.get(STARTUP_PATH, async (): Promise<StartupProgress> => ({ ready: true, ...s.index.loadProgress() }));
}
