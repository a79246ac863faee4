import { apiRequest } from "../../foundation/api";
import type { ProjectHome } from "@sorvanta/contract";

/** Loads the home of a project ("library" for the library); the shell stores it as `projectHome`. */
export async function loadProjectHome(name: string): Promise<ProjectHome> {
  return (await apiRequest(`/api/projects/${encodeURIComponent(name)}/home`)) as ProjectHome;
}
