// PUT /api/config: the model-channel settings, stored in the settings file outside the vault.
import type { FastifyInstance } from "fastify";
import type { ServerContext } from "../context";
import { mergeLlm } from "../model/llmSettings";
import { maskLlm, updateConfig } from "./configStore";

export function configRoutes(app: FastifyInstance, _ctx: ServerContext): void {
  app.put<{ Body: { llm?: unknown } }>("/api/config", async (req) => {
    const incoming = req.body?.llm;
    const llm = await updateConfig((config) => {
      const merged = mergeLlm(config.llm, incoming);
      return { config: { ...config, llm: merged }, result: merged };
    });
    return { ok: true, llm: maskLlm(llm) };
  });
}
