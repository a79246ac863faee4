import type { FastifyInstance } from "fastify";
import type { ServerContext } from "../../context";
import { archiveProject, createProject, projectHome } from "../../projects/projectService";

export function projectRoutes(app: FastifyInstance, ctx: ServerContext): void {
  app.post<{ Body: { name?: unknown } }>("/api/projects/create", async (req, reply) => {
    const name = await createProject(ctx, req.body?.name);
    return reply.code(201).send({ ok: true, name });
  });
  app.get<{ Params: { name: string } }>("/api/projects/:name/home", async (req) => projectHome(ctx, req.params.name));
  app.post<{ Params: { name: string } }>("/api/projects/:name/archive", async (req) => {
    const archivedTo = await archiveProject(ctx, req.params.name);
    return { ok: true, archivedTo };
  });
}
