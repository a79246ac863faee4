// A failed sync in a real Chromium against the real server: told in plain words with git's
// text behind a toggle, and the sync chip turns to its error state.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openSettingsPage, type SettingsPage } from "./support/settingsPage";

const FLOW_MS = 90_000;

let settings: SettingsPage | undefined;
let page: Page;
const work = mkdtempSync(join(tmpdir(), "sorvanta-e2e-sync-notice-"));

beforeAll(async () => {
  settings = await openSettingsPage();
  page = settings.page;
});

afterAll(async () => {
  await settings?.close();
  rmSync(work, { recursive: true, force: true });
});

const noticeTone = (text: string | RegExp) => settings!.noticeTone(text);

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
