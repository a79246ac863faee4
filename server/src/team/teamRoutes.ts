// The team page's calls: the saved hub address and token, and the proxy to the hub.
import type { TeamConfigAnswer, TeamConfigSaved } from "@sorvanta/contract/settingsRecords";
import type { FastifyInstance } from "fastify";
import { body, checkedByDomain, optionalText } from "../http/schemaParts";
import { forwardToHub } from "./hubProxy";
import { maskTeamConfig, readTeamConfig, saveTeamConfig } from "./teamConfig";

// The call to forward: the hub's endpoint, the method, its payload, and the address and token when
// the page tries them before saving.
const proxyBody = body({
  endpoint: checkedByDomain,
  method: checkedByDomain,
  payload: checkedByDomain,
  serverUrl: checkedByDomain,
  token: checkedByDomain,
});

export function teamRoutes(app: FastifyInstance): void {
  app.get("/api/team/config", async (): Promise<TeamConfigAnswer> => ({ config: maskTeamConfig(await readTeamConfig()) }));

  app.put(
    "/api/team/config",
    { schema: { body: body({ serverUrl: optionalText, token: optionalText }) } },
    async (req): Promise<TeamConfigSaved> => ({
      ok: true,
      config: maskTeamConfig(await saveTeamConfig(req.body)),
    }),
  );

  app.post("/api/team/proxy", { schema: { body: proxyBody } }, async (req, reply) => {
    const answer = await forwardToHub(req.body, await readTeamConfig());
    return reply.code(answer.status).send(answer.body);
  });
}
