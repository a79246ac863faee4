import type { FastifyInstance } from "fastify";
import { body, checkedByDomain, params } from "../http/schemaParts";
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { archiveProject, createProject, projectHome } from "./projectService";

/** Creating and archiving projects, and a project's home page. */
export function projectRoutes(app: FastifyInstance, vault: VaultAccess): void {
  app.post<{ Body: { name?: unknown } }>(
    "/api/projects/create",
    { schema: { body: body({ name: checkedByDomain }) } },
    async (req, reply) => {
      const name = await createProject(vault, req.body?.name);
      return reply.code(201).send({ ok: true, name });
    },
  );
  app.get<{ Params: { name: string } }>("/api/projects/:name/home", { schema: { params: params("name") } }, async (req) =>
    projectHome(vault, req.params.name),
  );
  app.post<{ Params: { name: string } }>("/api/projects/:name/archive", { schema: { params: params("name") } }, async (req) => {
    const archivedTo = await archiveProject(vault, req.params.name);
    return { ok: true, archivedTo };
  });
}
