import { createHash } from "node:crypto";
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { runCli } from "../helpers/runCli";
import { serverForFile } from "../helpers/startServer";
import { tempDir } from "../helpers/tempDirs";
import type { ProposalDecided, ProposalDetail } from "@sorvanta/contract/proposalRecords";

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

const sha256 = (text: string) => createHash("sha256").update(text).digest("hex");

describe("what a proposal would change, and what its approval replaced", () => {
  it.each([
    {
      name: "an edit of an existing document",
      kind: "edit",
      path: "projects/inbox/notes/detail-edit.md",
      before: "# old\r\n  spaced \n",
      after: "# new\n",
    },
    { name: "an edit that creates a document", kind: "edit", path: "projects/inbox/notes/detail-new.md", before: null, after: "# born\n" },
    { name: "a deletion", kind: "delete", path: "projects/inbox/notes/detail-gone.md", before: "# going\n", after: null },
  ])(
    "$name: GET answers the current and proposed text; the approval answers an undo that restores the earlier bytes",
    async ({ kind, path, before, after }) => {
      const file = join(s.vault, path);
      if (before !== null) writeFileSync(file, before);
      const args = kind === "edit" ? ["edit", path, "--content", after!, "--reason", "r"] : ["delete", path, "--reason", "r"];
      const p = await propose([...args, "--by", "codex"]);
      const detail = await s.request<ProposalDetail>("GET", `/api/proposals/${p.id}`);
      expect(detail.status).toBe(200);
      expect(detail.body).toMatchObject({ id: p.id, kind, path, author: "codex", current: before, proposed: after, stale: false });

      const decided = await s.request<ProposalDecided>("POST", `/api/proposals/${p.id}`, { action: "approve" });
      expect(decided.status).toBe(200);
      expect(decided.body).toMatchObject({ ok: true, applied: true, path, kind });
      expect(decided.body.undo?.files).toEqual([
        expect.objectContaining({
          path,
          beforeHash: before === null ? null : sha256(before),
          afterHash: after === null ? null : sha256(after),
        }),
      ]);
      if (kind === "delete") expect(readFileSync(join(s.vault, decided.body.trashPath!), "utf8")).toBe(before);
      else expect(readFileSync(file, "utf8")).toBe(after);

      const undone = await s.request("POST", "/api/undo", { undo: decided.body.undo });
      expect(undone.status, undone.text).toBe(200);
      if (before === null) expect(existsSync(file)).toBe(false);
      else expect(readFileSync(file, "utf8")).toBe(before);
    },
  );

  it("says a proposal is stale once its document changed, and approving it is refused with a hint", async () => {
    const path = "projects/inbox/notes/detail-stale.md";
    writeFileSync(join(s.vault, path), "# base\n");
    const p = await propose(["edit", path, "--content", "# agent\n", "--reason", "r"]);
    writeFileSync(join(s.vault, path), "# the user's\n");
    const detail = await s.request<ProposalDetail>("GET", `/api/proposals/${p.id}`);
    expect(detail.body).toMatchObject({ current: "# the user's\n", proposed: "# agent\n", stale: true });
    const refused = await s.request<{ error: string; hint: string }>("POST", `/api/proposals/${p.id}`, { action: "approve" });
    expect(refused.status).toBe(409);
    expect(refused.body.hint).toContain(path);
    expect(readFileSync(join(s.vault, path), "utf8")).toBe("# the user's\n");
  });

  it("answers 404 with a hint for a proposal that is not pending", async () => {
    const res = await s.request<{ hint: string }>("GET", "/api/proposals/p20200101-abcdef");
    expect(res.status).toBe(404);
    expect(res.body.hint).toMatch(/decided already/);
  });
});
