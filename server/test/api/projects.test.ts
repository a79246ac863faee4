import { existsSync, readFileSync, utimesSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { serverForFile } from "../helpers/startServer";

interface Home {
  statusStale: boolean;
  header?: string;
  relPath?: string;
  notes: Array<{ id: string; type: string; status: string; created: string; title: string; conclusion: string; by: string }>;
}

const s = serverForFile();

const projects = async () => (await s.request<{ projects: string[] }>("GET", "/api/bootstrap")).body.projects;

describe("POST /api/projects/create", () => {
  it("creates a project with its index document; bootstrap lists inbox first, then by name", async () => {
    for (const name of ["zeta", "Alpha", "mid_2"]) expect((await s.request("POST", "/api/projects/create", { name })).status).toBe(201);
    expect(await projects()).toEqual(["inbox", "Alpha", "mid_2", "zeta"]);
    expect(readFileSync(join(s.vault, "projects/zeta/_index.md"), "utf8")).toMatch(/^# zeta\n/);
  });

  it.each([
    ["a name with a space", "two words", 400],
    ["a path", "../escape", 400],
    ["a dot name", ".", 400],
    ["an empty name", "   ", 400],
    ["the library", "library", 400],
    ["a reserved folder name", "archive", 400],
    ["a taken name", "inbox", 409],
    ["a taken name in other case", "ZETA", 409],
  ])("refuses %s", async (_what, name, status) => {
    const res = await s.request<{ hint: string }>("POST", "/api/projects/create", { name });
    expect(res.status).toBe(status);
    expect(res.body.hint).toEqual(expect.any(String));
  });
});

describe("GET /api/projects/{name}/home", () => {
  it("answers header, relPath, staleness and the project's notes newest first", async () => {
    await s.request("POST", "/api/projects/create", { name: "homep" });
    const a = await s.request<{ id: string }>("POST", "/api/notes", {
      project: "homep",
      type: "decision",
      title: "First",
      conclusion: "c1",
    });
    const b = await s.request<{ id: string }>("POST", "/api/notes", { project: "homep", type: "bug", title: "Second", conclusion: "c2" });
    const home = (await s.request<Home>("GET", "/api/projects/homep/home")).body;
    expect(home.relPath).toBe("projects/homep/_index.md");
    expect(home.header).toMatch(/^# homep\n\nStatus/);
    expect(home.statusStale).toBe(false);
    expect(home.notes.map((n) => n.id).sort()).toEqual([a.body.id, b.body.id].sort());
    expect(home.notes[0]).toMatchObject({ status: "active", by: "human" });

    const old = new Date(Date.now() - 10 * 86_400_000);
    utimesSync(join(s.vault, "projects/homep/_index.md"), old, old);
    // The watcher notices the new modification time, however long a busy machine takes.
    await expect
      .poll(async () => (await s.request<Home>("GET", "/api/projects/homep/home")).body.statusStale, { timeout: 60_000 })
      .toBe(true);
  });

  it("answers the library without relPath, and 404 for an unknown project", async () => {
    const { body } = await s.request<{ id: string }>("POST", "/api/notes", {
      project: "library",
      type: "til",
      title: "Lib",
      conclusion: "c",
    });
    const home = (await s.request<Home>("GET", "/api/projects/library/home")).body;
    expect(home.relPath).toBeUndefined();
    expect(home.notes.map((n) => n.id)).toContain(body.id);
    expect((await s.request("GET", "/api/projects/ghost/home")).status).toBe(404);
  });
});

describe("POST /api/projects/{project}/archive", () => {
  it("moves the project under archive/ and drops it from the project list; its notes stay readable", async () => {
    await s.request("POST", "/api/projects/create", { name: "oldie" });
    const { body } = await s.request<{ id: string }>("POST", "/api/notes", {
      project: "oldie",
      type: "idea",
      title: "Old idea",
      conclusion: "c",
    });
    expect((await s.request("POST", "/api/projects/oldie/archive", {})).status).toBe(200);
    expect(existsSync(join(s.vault, "archive/oldie/_index.md"))).toBe(true);
    expect(existsSync(join(s.vault, "projects/oldie"))).toBe(false);
    expect(await projects()).not.toContain("oldie");
    const note = await s.request<{ relPath: string }>("GET", `/api/notes/${body.id}`);
    expect(note.body.relPath).toBe(`archive/oldie/notes/${body.id}.md`);
  });

  it.each([
    ["inbox", 400],
    ["ghost", 404],
  ])("refuses to archive %s", async (name, status) => {
    expect((await s.request("POST", `/api/projects/${name}/archive`, {})).status).toBe(status);
  });

  it("offers a project quiet for 60 days or more for archiving", async () => {
    await s.request("POST", "/api/projects/create", { name: "sleepy" });
    const old = new Date(Date.now() - 75 * 86_400_000);
    utimesSync(join(s.vault, "projects/sleepy/_index.md"), old, old);
    await expect
      .poll(
        async () =>
          (await s.request<{ archiveCandidates: Array<{ project: string; inactiveDays: number }> }>("GET", "/api/today")).body
            .archiveCandidates,
        { timeout: 60_000 },
      )
      .toContainEqual({ project: "sleepy", inactiveDays: 75 });
  });
});
