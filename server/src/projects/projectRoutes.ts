import type { FastifyInstance } from "fastify";
import type { ProjectArchived, ProjectCreated, ProjectHome } from "@sorvanta/contract/projectRecords";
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
      const created: ProjectCreated = { ok: true, name };
      return reply.code(201).send(created);
    },
  );
  app.get<{ Params: { name: string } }>(
    "/api/projects/:name/home",
    { schema: { params: params("name") } },
    async (req): Promise<ProjectHome> => projectHome(vault, req.params.name),
  );
  app.post<{ Params: { name: string } }>(
    "/api/projects/:name/archive",
    { schema: { params: params("name") } },
    async (req): Promise<ProjectArchived> => {
      const archivedTo = await archiveProject(vault, req.params.name);
      return { ok: true, archivedTo };
    },
  );
}
