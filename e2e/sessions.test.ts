// Agent sessions in a real Chromium against the real server: an agent's command-line session
// writes a note and a journal line, Today shows its receipt, and Undo session takes the whole
// session back, leaving the vault as it was.
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openApp, writeVaultFile, type AppPage } from "./support/appPage";
import { localDay } from "./support/localDay";
import { sorvantaCli } from "./support/sorvantaCli";

const FLOW_MS = 90_000;
const today = localDay();
const journal = `journal/${today.slice(0, 4)}/${today}.md`;
const SESSION = "e2e-session-1";

let vault: string;
let app: AppPage | undefined;
let page: Page;

beforeAll(async () => {
  app = await openApp({
    seed: (folder) => {
      vault = folder;
      writeVaultFile(vault, "projects/shop/_index.md", "# shop\n\nStatus: checkout in progress.\n");
      writeVaultFile(vault, journal, `# ${today}\n\n- 09:00 · [shop] started on the checkout\n`);
    },
    ready: (page) => page.getByTestId("today-journal-list").waitFor(),
  });
  ({ page } = app);
});

afterAll(async () => {
  await app?.close();
});

describe("Agent session receipts on Today", () => {
  it(
    "shows the receipt of an agent's session, and Undo session puts the journal back and removes its note",
    async () => {
      const journalBefore = readFileSync(join(vault, journal), "utf8");
      const out = await sorvantaCli(
        vault,
        "note",
        "add",
        "--project",
        "shop",
        "--by",
        "codex",
        "--session",
        SESSION,
        "--type",
        "decision",
        "--title",
        "Pay with saved cards",
        "--conclusion",
        "Saved cards halve checkout time",
      );
      const { relPath } = JSON.parse(out) as { relPath: string };
      await sorvantaCli(vault, "log", "--project", "shop", "--by", "codex", "--session", SESSION, "checkout tests pass");
      // The receipt comes with the Today record; a reload asks for it now (again, should a busy
      // git queue answer with the list read before).
      const receipt = page.getByTestId(`session-${SESSION}`);
      await expect
        .poll(
          async () => {
            await page.reload();
            await page.getByTestId("today-journal-list").waitFor();
            return receipt.count();
          },
          { timeout: 30_000, interval: 500 },
        )
        .toBe(1);
      expect(await receipt.textContent()).toContain("codex");
      expect(await receipt.textContent()).toContain("1 notes · 2 journal lines · 0 proposals");
      await receipt.getByText("Pay with saved cards").waitFor();

      await page.getByTestId(`undo-session-${SESSION}`).click();
      await page.getByTestId(`undo-session-yes-${SESSION}`).click();
      await page.locator(".sv-toast").filter({ hasText: "Undid the session of codex" }).waitFor();
      await receipt.getByText("Undone").waitFor();
      expect(readFileSync(join(vault, journal), "utf8")).toBe(journalBefore);
      expect(existsSync(join(vault, relPath))).toBe(false);
    },
    FLOW_MS,
  );
});
