// Agents' proposals on the Today page in a real Chromium against the real server: the card opens
// to the diff it would apply, approvals can be opened and undone, a stale one is refused.
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchBrowser } from "./support/browser";
import { sorvantaCli } from "./support/sorvantaCli";
import { startServer, type RunningServer } from "./support/startServer";

const FLOW_MS = 60_000;

let server: RunningServer;
let browser: Browser | undefined;
let page: Page;

const vaultPath = (rel: string) => join(server.vault, rel);
const readVault = (rel: string) => readFileSync(vaultPath(rel), "utf8");
const numbered = (n: number) => Array.from({ length: n }, (_, i) => `- point ${i + 1}\n`).join("");

function writeVault(rel: string, text: string): void {
  mkdirSync(join(vaultPath(rel), ".."), { recursive: true });
  writeFileSync(vaultPath(rel), text);
}

/** Proposes an edit with `text` as the new content, as an agent does. */
async function proposeEdit(rel: string, text: string, by = "codex"): Promise<void> {
  const file = join(server.vault, "..", `proposed-${Date.now()}.md`);
  writeFileSync(file, text);
  await sorvantaCli(server.vault, "propose", "edit", rel, "--file", file, "--reason", "e2e", "--by", by);
}

async function until(check: () => boolean, what: string, ms = 15_000): Promise<void> {
  const end = Date.now() + ms;
  while (!check()) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

async function openToday(): Promise<void> {
  await page.goto(server.url);
  await page.locator('[data-testid="agent-review-list"]').waitFor({ state: "attached" });
  await page.locator('[data-testid="proj-inbox"]').waitFor();
}

const proposalCard = (rel: string) => page.locator(".sv-proposals-box .sv-review-item", { hasText: rel });
const toast = () => page.locator(".sv-toast");

beforeAll(async () => {
  server = await startServer();
  browser = await launchBrowser();
  page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
});

afterAll(async () => {
  await browser?.close();
  await server?.remove();
});

describe("proposals on the Today page", () => {
  it(
    "an edit opens to its diff; Approve applies it, the notice's link opens the document, and Undo puts the earlier text back",
    async () => {
      const rel = "projects/inbox/design.md";
      const before = `# Design\n\n${numbered(40)}`;
      writeVault(rel, before);
      await proposeEdit(rel, before.replace("- point 20\n", "- point twenty, reworded\n").replace("- point 30\n", ""));
      await openToday();
      const card = proposalCard(rel);
      await card.getByRole("button", { name: "Show changes" }).click();
      const diff = card.locator('[data-testid="proposal-diff"]');
      await diff.waitFor();
      expect(await diff.locator(".sv-diff-line.del .sv-diff-text").allInnerTexts()).toEqual(["- point 20", "- point 30"]);
      expect(await diff.locator(".sv-diff-line.add .sv-diff-text").allInnerTexts()).toEqual(["- point twenty, reworded"]);
      expect(await diff.locator(".sv-diff-fold").allInnerTexts()).toEqual([
        "⋯ 18 unchanged lines",
        "⋯ 3 unchanged lines",
        "⋯ 7 unchanged lines",
      ]);

      await card.getByRole("button", { name: "Approve", exact: true }).click();
      await toast().getByText(`Applied the change to ${rel}`).waitFor();
      await card.waitFor({ state: "detached" });
      expect(readVault(rel)).toContain("- point twenty, reworded\n");

      await toast().getByRole("button", { name: "Undo" }).click();
      await toast().getByText("Undone").waitFor();
      await until(() => readVault(rel) === before, "the earlier text back on disk");

      await page.getByRole("button", { name: `Open ${rel} →` }).click();
      const editor = page.locator('[data-testid="md-editor"]');
      await editor.waitFor();
      await expect.poll(() => editor.inputValue(), { timeout: 10_000 }).toBe(before);
    },
    FLOW_MS,
  );

  it(
    "a document changed after the proposal: the card says so and Approve shows the server's refusal",
    async () => {
      const rel = "projects/inbox/stale.md";
      writeVault(rel, "# Stale\n\nfirst\n");
      await proposeEdit(rel, "# Stale\n\nagent's\n");
      await openToday();
      const card = proposalCard(rel);
      await card.waitFor();
      writeVault(rel, "# Stale\n\nthe person's own\n");
      await card.getByRole("button", { name: "Approve", exact: true }).click();
      await toast()
        .getByText(/document changed: .*changed after the proposal was made/)
        .waitFor();
      expect(await toast().getAttribute("class")).toContain("sv-toast-error");
      await card
        .getByRole("alert")
        .getByText(/cannot be approved/)
        .waitFor();
      await card.locator(".sv-diff-line.del", { hasText: "the person's own" }).waitFor();
      expect(readVault(rel)).toBe("# Stale\n\nthe person's own\n");
      await card.getByRole("button", { name: "Reject" }).click();
      await card.waitFor({ state: "detached" });
    },
    FLOW_MS,
  );

  it(
    "a deletion shows the text that would go; approved, the document goes to the trash and Undo brings it back",
    async () => {
      const rel = "projects/inbox/old-plan.md";
      const text = "# Old plan\n\nno longer followed\n";
      writeVault(rel, text);
      await sorvantaCli(server.vault, "propose", "delete", rel, "--reason", "superseded", "--by", "claude");
      await openToday();
      const card = proposalCard(rel);
      await card.getByRole("button", { name: "Show changes" }).click();
      await card.getByText("Approving moves this document to the trash. The text that would go:").waitFor();
      expect(await card.locator(".sv-diff-line.del .sv-diff-text").allInnerTexts()).toEqual(["# Old plan", "", "no longer followed"]);
      await card.getByRole("button", { name: "Approve", exact: true }).click();
      await toast().getByText(`Moved ${rel} to the trash`).waitFor();
      expect(existsSync(vaultPath(rel))).toBe(false);
      await toast().getByRole("button", { name: "Undo" }).click();
      await toast().getByText("Undone").waitFor();
      await until(() => existsSync(vaultPath(rel)) && readVault(rel) === text, "the document back in place");
    },
    FLOW_MS,
  );

  it(
    "Approve all from an agent asks first, then applies each of that agent's proposals",
    async () => {
      const targets = ["projects/inbox/all-1.md", "projects/inbox/all-2.md"];
      for (const rel of targets) writeVault(rel, `# ${rel}\n`);
      for (const rel of targets) await proposeEdit(rel, `# ${rel}\n\napproved together\n`, "gemini");
      await openToday();
      for (const rel of targets) await proposalCard(rel).waitFor();
      await page.getByRole("button", { name: "Approve all from gemini" }).click();
      await page.getByText("Approve all 2 proposals from gemini?").waitFor();
      await page.getByRole("button", { name: "Yes, approve all" }).click();
      await toast().getByText("Approved 2 proposals from gemini").waitFor();
      for (const rel of targets) expect(readVault(rel)).toContain("approved together");
      for (const rel of targets) await proposalCard(rel).waitFor({ state: "detached" });
    },
    FLOW_MS,
  );
});
