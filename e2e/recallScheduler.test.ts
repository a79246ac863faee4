// Choosing the recall cards' scheduler in Settings, in a real Chromium against the real server:
// the card's meta line and the page's title name it, the scores of both schedulers are shown, and
// the choice is written to the vault, where it syncs.
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openApp, writeVaultFile, type AppPage } from "./support/appPage";
import { localDay } from "./support/localDay";

const FLOW_MS = 60_000;
const id = "20250101-00c0a1";

function daysAgo(n: number): string {
  const d = new Date();
  d.setDate(d.getDate() - n);
  return localDay(d);
}

function seed(vault: string): void {
  const stamp = `${daysAgo(30)}T09:00:00+00:00`;
  writeVaultFile(
    vault,
    `projects/recall/notes/${id}.md`,
    [
      "---",
      `id: ${id}`,
      "type: decision",
      "project: recall",
      "title: Keep review logs per device",
      "conclusion: Appends never conflict",
      "status: active",
      `created: ${stamp}`,
      `updated: ${stamp}`,
      "by: human",
      "---",
      "# Keep review logs per device",
      "",
      "Appends never conflict",
      "",
    ].join("\n"),
  );
  // Reviewed twice on another device: due again today under either scheduler.
  const review = (n: number, rating: string) =>
    JSON.stringify({ at: `${daysAgo(n)}T09:00:00.000Z`, day: daysAgo(n), noteId: id, rating, device: "phone" });
  writeVaultFile(vault, ".sorvanta/cards/reviews-phone.jsonl", `${review(60, "good")}\n${review(50, "good")}\n`);
}

let app: AppPage | undefined;
let page: Page;

beforeAll(async () => {
  app = await openApp({ seed, ready: (p) => p.getByTestId("nav-cards").waitFor() });
  page = app.page;
});

afterAll(async () => {
  await app?.close();
});

describe("Recall scheduler", () => {
  it(
    "SM-2 by default; FSRS once chosen in Settings, named on the card, with both schedulers' scores",
    async () => {
      await page.getByTestId("nav-cards").click();
      const box = page.getByTestId("flashcard-box");
      await box.getByText("SM-2 · Interval: 6d · EF 2.5").waitFor();
      await page.getByText("Recall Flashcards (SM-2)").waitFor();
      const scores = page.getByTestId("recall-scores");
      await scores.waitFor();
      expect(await scores.locator("tbody tr").allInnerTexts()).toHaveLength(2);

      await page.getByTestId("nav-settings").click();
      const card = page.getByTestId("recall-scheduler-card");
      await card.getByRole("radio", { name: /FSRS/ }).check();
      await card.getByLabel("Desired retention").fill("0.85");
      await card.getByRole("button", { name: "Save Scheduler" }).click();
      await page.locator(".sv-toast").filter({ hasText: "Recall scheduler saved: FSRS (0.85)" }).waitFor();
      const files = readdirSync(join(app!.server.vault, ".sorvanta", "cards")).filter((f) => f.startsWith("scheduler-"));
      expect(files).toHaveLength(1);
      expect(JSON.parse(readFileSync(join(app!.server.vault, ".sorvanta", "cards", files[0]), "utf8"))).toMatchObject({
        scheduler: "fsrs",
        desiredRetention: 0.85,
      });

      await page.getByTestId("nav-cards").click();
      await page.getByText("Recall Flashcards (FSRS)").waitFor();
      expect(await page.getByTestId("flashcard-box").locator(".sv-note-meta").innerText()).toMatch(
        /FSRS · Interval: \d+d · S [\d.]+d · D [\d.]+/,
      );
    },
    FLOW_MS,
  );
});
