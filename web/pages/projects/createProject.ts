import { apiRequest } from "../../foundation/api";
import type { Locale } from "../../foundation/texts";

/** Shell operations the project creation drives. */
export interface CreateProjectOps {
  locale: Locale;
  loadBootstrap: () => Promise<unknown>;
  onNotify: (message: string) => void;
  /** `currentProject` := name, `quickProject` := name, `page` := "project". */
  onProjectCreated: (name: string) => void;
}

const PROMPT_TEXT: Record<Locale, string> = {
  en: "New project name (alphanumeric, -, _):",
  zh: "输入新项目名称（字母数字 - _）：",
};

/** Asks for a name, creates the project, reloads the sidebar, then shows the new project's page. */
export async function createProject(ops: CreateProjectOps): Promise<void> {
  const answer = window.prompt(PROMPT_TEXT[ops.locale]);
  const name = answer?.trim() ?? "";
  if (name === "") return;
  try {
    await apiRequest("/api/projects/create", { method: "POST", body: JSON.stringify({ name }) });
    await ops.loadBootstrap();
  } catch (error) {
    ops.onNotify((error instanceof Error && error.message) || "Invalid project name");
    return;
  }
  ops.onProjectCreated(name);
}
