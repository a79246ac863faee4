import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { runCli } from "../helpers/runCli";
import { serverForFile } from "../helpers/startServer";
import { tempDir } from "../helpers/tempDirs";

interface Proposal {
  id: string;
  summary: string;
  author: string;
}

const s = serverForFile();

const INDEX = "projects/inbox/_index.md";

async function propose(args: string[], input?: string): Promise<Proposal> {
  const res = await runCli(["propose", ...args, "--vault", s.vault], { input });
  expect(res.code, res.stderr).toBe(0);
  const { id } = JSON.parse(res.stdout) as { id: string };
  let found: Proposal | undefined;
  await expect
    .poll(
      async () => {
        found = (await s.request<{ proposals: Proposal[] }>("GET", "/api/bootstrap")).body.proposals.find((p) => p.id === id);
        return found;
      },
      { timeout: 60_000 },
    )
    .toBeTruthy();
  return found!;
}

describe("proposals", () => {
  it("lists a pending edit in bootstrap and Today; approving applies it", async () => {
    const file = join(tempDir(), "new.md");
    writeFileSync(file, "# inbox\n\nStatus: reorganised by the agent.\n");
    const p = await propose(["edit", INDEX, "--file", file, "--reason", "status is outdated", "--by", "claude"]);
    expect(p).toMatchObject({ author: "claude", summary: expect.stringContaining(INDEX) });
    const today = (await s.request<{ proposals: Proposal[] }>("GET", "/api/today")).body;
    expect(today.proposals.map((x) => x.id)).toContain(p.id);
    const res = await s.request("POST", `/api/proposals/${p.id}`, { action: "approve" });
    expect(res.status).toBe(200);
    expect(readFileSync(join(s.vault, INDEX), "utf8")).toBe("# inbox\n\nStatus: reorganised by the agent.\n");
    expect((await s.request<{ proposals: Proposal[] }>("GET", "/api/bootstrap")).body.proposals.some((x) => x.id === p.id)).toBe(false);
    expect((await s.request("POST", `/api/proposals/${p.id}`, { action: "approve" })).status).toBe(404);
  });

  it("answers 409 and changes nothing when the document changed after the proposal", async () => {
    const p = await propose(["edit", INDEX, "--content", "# agent version\n", "--reason", "x", "--by", "codex"]);
    writeFileSync(join(s.vault, INDEX), "# the user's newer version\n");
    const res = await s.request<{ hint: string }>("POST", `/api/proposals/${p.id}`, { action: "approve" });
    expect(res.status).toBe(409);
    expect(res.body.hint).toMatch(/changed/);
    expect(readFileSync(join(s.vault, INDEX), "utf8")).toBe("# the user's newer version\n");
    expect((await s.request("POST", `/api/proposals/${p.id}`, { action: "reject" })).status).toBe(200);
  });

  it("applies an approved deletion by moving the document to the trash; a rejected one leaves it", async () => {
    const note = await s.request<{ id: string }>("POST", "/api/notes", { project: "inbox", type: "idea", title: "Maybe", conclusion: "c" });
    const rel = `projects/inbox/notes/${note.body.id}.md`;
    const rejected = await propose(["delete", rel, "--reason", "duplicate"]);
    expect((await s.request("POST", `/api/proposals/${rejected.id}`, { action: "reject" })).status).toBe(200);
    expect(existsSync(join(s.vault, rel))).toBe(true);
    const approved = await propose(["delete", rel, "--reason", "duplicate"]);
    expect((await s.request("POST", `/api/proposals/${approved.id}`, { action: "approve" })).status).toBe(200);
    expect(existsSync(join(s.vault, rel))).toBe(false);
    expect(existsSync(join(s.vault, ".sorvanta/trash", rel))).toBe(true);
  });

  it.each([
    [["edit", INDEX, "--reason", "no content"]],
    [["edit", "../outside.md", "--content", "x", "--reason", "r"]],
    [["edit", "/etc/passwd", "--content", "x", "--reason", "r"]],
    [["delete", "projects/inbox/notes/missing.md", "--reason", "r"]],
    [["delete", INDEX]],
    [["rename", INDEX, "--reason", "r"]],
    [["edit", ".sorvanta/freshness.json", "--content", "{}", "--reason", "r"]],
  ])("the command refuses %j with a message and a non-zero status", async (args) => {
    const res = await runCli(["propose", ...args, "--vault", s.vault]);
    expect(res.code).not.toBe(0);
    expect(res.stderr).toMatch(/^sorvanta: /);
  });

  it.each([
    [{ action: "maybe" }, 400],
    [{}, 400],
  ])("POST /api/proposals/{id} answers %j with %i", async (body, status) => {
    const p = await propose(["edit", INDEX, "--content", `# v ${Math.random()}\n`, "--reason", "r"]);
    expect((await s.request("POST", `/api/proposals/${p.id}`, body)).status).toBe(status);
  });

  it("answers 404 for an unknown proposal", async () => {
    expect((await s.request("POST", "/api/proposals/p20200101-abcdef", { action: "approve" })).status).toBe(404);
  });
});
