// A failed sync in a real Chromium against the real server: told in plain words with git's
// text behind a toggle, and the sync chip turns to its error state. On a server of its own: run
// after the settings flows of notices.test.ts on the same vault, its Sync Now was seen to answer
// nothing for over 30 s, which is still to be found.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchBrowser } from "./support/browser";
import { startServer, type RunningServer } from "./support/startServer";

const FLOW_MS = 90_000;

let server: RunningServer;
let browser: Browser | undefined;
let page: Page;
const work = mkdtempSync(join(tmpdir(), "sorvanta-e2e-sync-notice-"));

beforeAll(async () => {
  server = await startServer();
  browser = await launchBrowser();
  page = await browser.newPage({ viewport: { width: 1280, height: 820 } });
  await page.goto(server.url);
  await page.locator('[data-testid="proj-inbox"]').waitFor();
  await page.getByTestId("nav-settings").click();
  await page.getByText("Git Multi-Device Sync").waitFor();
});

afterAll(async () => {
  await browser?.close();
  await server?.remove();
  rmSync(work, { recursive: true, force: true });
});

const toast = () => page.getByRole("status");
/** Waits for the notice with this text and answers its tone. */
async function noticeTone(text: string | RegExp): Promise<string | null> {
  const shown = toast().filter({ hasText: text });
  await shown.waitFor({ timeout: 30_000 });
  return shown.getAttribute("data-tone");
}

describe("a sync that fails", () => {
  it(
    "is told in plain words, stays on the card with git's text behind a toggle, and turns the chip to its error state",
    async () => {
      const missing = join(work, "moved-away.git");
      await page.getByLabel("Git remote").fill(missing);
      await page.getByRole("button", { name: "Save Remote" }).click();
      expect(await noticeTone("Remote saved")).toBe("info");
      await page.getByRole("button", { name: "Sync Now" }).click();
      expect(await noticeTone("Sync: The remote repository was not found.")).toBe("error");

      const card = page.getByTestId("sync-problem");
      await card.getByText("The remote repository was not found").waitFor();
      const details = card.locator("pre");
      expect(await details.isVisible()).toBe(false);
      await card.getByText("Git's own words").click();
      await details.waitFor();
      expect(await details.textContent()).toMatch(/does not appear to be a git repository/);
      expect(await details.textContent()).not.toContain(missing);

      const chip = page.getByTestId("sync-chip");
      await chip.filter({ hasText: "⚠ main" }).waitFor();
      expect(await chip.getAttribute("class")).toContain("error");
      expect(await chip.getAttribute("title")).toBe("Last sync failed: The remote repository was not found");
    },
    FLOW_MS,
  );
});
