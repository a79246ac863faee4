// Images that only a draft or a pending proposal shows are still in use: a draft is text that
// could not be saved yet, a proposal text that may be approved. Neither kind of image is an orphan.
import { existsSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it, vi } from "vitest";
import { writeVaultFile } from "../helpers/noteFiles";
import { serverForFile } from "../helpers/startServer";

const s = serverForFile();
const PNG = Buffer.from("89504e470d0a1a0a", "hex");

describe("orphan images and what is kept under .sorvanta/", () => {
  it("counts references from drafts and pending proposals, and cleans only the true orphan", async () => {
    writeVaultFile(s.vault, "projects/inbox/assets/in-draft.png", PNG);
    writeVaultFile(s.vault, "projects/inbox/assets/in-proposal.png", PNG);
    writeVaultFile(s.vault, "projects/inbox/assets/orphan.png", PNG);
    // A draft of projects/inbox/_index.md: its references are relative to that document.
    writeVaultFile(
      s.vault,
      ".sorvanta/drafts/projects--inbox--_index.draft-20250301-101010.md",
      "# inbox\n\n![chart](assets/in-draft.png)\n",
    );
    const proposal = {
      id: "p20250301-abcdef",
      kind: "edit",
      path: "projects/inbox/_index.md",
      baseHash: null,
      content: "# inbox\n\n![chart](assets/in-proposal.png)\n",
      reason: "add the chart",
      summary: "Edit projects/inbox/_index.md: add the chart",
      author: "claude-code",
      created: "2025-03-01T10:10:10+00:00",
    };
    writeVaultFile(s.vault, `.sorvanta/proposals/${proposal.id}.json`, JSON.stringify(proposal));
    await vi.waitFor(
      async () => {
        const today = await s.request<{ proposals: Array<{ id: string }> }>("GET", "/api/today");
        expect(today.body.proposals.map((p) => p.id)).toContain(proposal.id);
      },
      { timeout: 15_000 },
    );

    const found = await s.request<{ orphanAssets: Array<{ path: string }> }>("GET", "/api/cleanup");
    expect(found.body.orphanAssets.map((o) => o.path)).toEqual(["projects/inbox/assets/orphan.png"]);
    const cleaned = await s.request<{ removed: string[] }>("POST", "/api/cleanup/orphan-assets");
    expect(cleaned.body.removed).toEqual(["projects/inbox/assets/orphan.png"]);
    for (const kept of ["in-draft.png", "in-proposal.png"]) expect(existsSync(join(s.vault, "projects/inbox/assets", kept))).toBe(true);
  });
});
