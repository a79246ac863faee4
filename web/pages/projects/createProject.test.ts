import { afterEach, describe, expect, it, vi } from "vitest";
import { requestLines, stubServer } from "../shared/fakeServer";
import { createProject } from "./createProject";
import { loadProjectHome } from "./loadProjectHome";

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

function ops(log: string[]) {
  return {
    locale: "en" as const,
    loadBootstrap: async () => {
      log.push("bootstrap:start");
      await Promise.resolve();
      log.push("bootstrap:done");
    },
    onNotify: (message: string) => log.push(`notify:${message}`),
    onProjectCreated: (name: string) => log.push(`show:${name}`),
  };
}

describe("createProject", () => {
  it.each([
    { name: "cancelled dialog", answer: null },
    { name: "answer of spaces", answer: "   " },
  ])("$name sends nothing", async ({ answer }) => {
    const seen = stubServer(() => ({ body: {} }));
    vi.spyOn(window, "prompt").mockReturnValue(answer);
    const log: string[] = [];
    await createProject(ops(log));
    expect(seen).toEqual([]);
    expect(log).toEqual([]);
  });

  it.each([
    { locale: "en" as const, text: "New project name (alphanumeric, -, _):" },
    { locale: "zh" as const, text: "输入新项目名称（字母数字 - _）：" },
  ])("asks in $locale, creates the trimmed name, reloads the sidebar, then shows the project", async ({ locale, text }) => {
    const seen = stubServer(() => ({ body: { ok: true } }));
    const prompt = vi.spyOn(window, "prompt").mockReturnValue("  alpha ");
    const log: string[] = [];
    await createProject({ ...ops(log), locale });
    expect(prompt).toHaveBeenCalledWith(text);
    expect(seen).toEqual([{ method: "POST", path: "/api/projects/create", body: { name: "alpha" } }]);
    expect(log).toEqual(["bootstrap:start", "bootstrap:done", "show:alpha"]);
  });

  it.each([
    {
      name: "the server's hint",
      fail: () => stubServer(() => ({ status: 400, body: { error: "bad", hint: "Use letters, digits, - and _" } })),
      message: "Use letters, digits, - and _",
    },
    {
      name: "the fallback for a failure without text",
      fail: () => vi.stubGlobal("fetch", () => Promise.reject(new TypeError(""))),
      message: "Invalid project name",
    },
  ])("a failure notifies $name and shows no project", async ({ fail, message }) => {
    fail();
    vi.spyOn(window, "prompt").mockReturnValue("bad name!");
    const log: string[] = [];
    await createProject(ops(log));
    expect(log).toEqual([`notify:${message}`]);
  });
});

describe("loadProjectHome", () => {
  it("asks for the home with the name as one encoded path segment", async () => {
    const home = { statusStale: false, notes: [] };
    const seen = stubServer(() => ({ body: home }));
    await expect(loadProjectHome("a b/c")).resolves.toEqual(home);
    expect(requestLines(seen)).toEqual(["GET /api/projects/a%20b%2Fc/home"]);
  });
});
