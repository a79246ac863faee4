// PUT /api/config: the model-channel settings, stored in the settings file outside the vault.
import type { ConfigSaved } from "@sorvanta/contract/settingsRecords";
import type { FastifyInstance } from "fastify";
import { body, checkedByDomain } from "../http/schemaParts";
import type { Services } from "../services/services";
import { mergeLlm } from "../model/llmSettings";
import { maskLlm } from "./configStore";

export function configRoutes(app: FastifyInstance, { config }: Pick<Services, "config">): void {
  app.put<{ Body: { llm?: unknown } }>(
    "/api/config",
    { schema: { body: body({ llm: checkedByDomain }) } },
    async (req): Promise<ConfigSaved> => {
      const incoming = req.body?.llm;
      const llm = await config.update((stored) => {
        const merged = mergeLlm(stored.llm, incoming);
        return { config: { ...stored, llm: merged }, result: merged };
      });
      return { ok: true, llm: maskLlm(llm) };
    },
  );
}
