// PUT /api/config: the model-channel settings, stored in the settings file outside the vault.
import type { FastifyInstance } from "fastify";
import type { ServerContext } from "../context";
import { mergeLlm } from "../model/llmSettings";
import { withFileLock } from "../vault/fileLock";
import { configFile, maskLlm, readConfig, writeConfig } from "./configStore";

export function configRoutes(app: FastifyInstance, _ctx: ServerContext): void {
  app.put<{ Body: { llm?: unknown } }>("/api/config", async (req) => {
    const incoming = req.body?.llm;
    // Read, change and write under the file's lock: other settings (the team hub's) share the file.
    const llm = await withFileLock(configFile(), async () => {
      const config = await readConfig();
      const merged = mergeLlm(config.llm, incoming);
      await writeConfig({ ...config, llm: merged });
      return merged;
    });
    return { ok: true, llm: maskLlm(llm) };
  });
}
