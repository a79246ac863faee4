// The team page's calls: the saved hub address and token, and the proxy to the hub.
import type { FastifyInstance } from "fastify";
import { forwardToHub } from "./hubProxy";
import { maskTeamConfig, readTeamConfig, saveTeamConfig } from "./teamConfig";

export function teamRoutes(app: FastifyInstance): void {
  app.get("/api/team/config", async () => ({ config: maskTeamConfig(await readTeamConfig()) }));

  app.put("/api/team/config", async (req) => ({ ok: true, config: maskTeamConfig(await saveTeamConfig(req.body)) }));

  app.post("/api/team/proxy", async (req, reply) => {
    const answer = await forwardToHub(req.body, await readTeamConfig());
    return reply.code(answer.status).send(answer.body);
  });
}
