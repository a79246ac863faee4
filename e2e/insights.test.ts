// Recall cards and the insights page in a real Chromium against the real server, on a vault
// seeded with a supersedes chain, a near-duplicate pair and an image nothing shows any more.
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openApp, writeVaultFile, type AppPage } from "./support/appPage";
import { localDay } from "./support/localDay";
import type { RunningServer } from "./support/startServer";

const FLOW_MS = 60_000;
const today = localDay();
const stamp = `${today}T09:00:00+00:00`;
const PNG = Buffer.from("89504e470d0a1a0a0000000d4948445200000001000000010806000000", "hex");

const ids = {
  a: "20250101-0000a1",
  b: "20250101-0000b2",
  c: "20250101-0000c3",
  d: "20250101-0000d4",
  e: "20250101-0000e5",
  keep: "20250101-00f001",
  drop: "20250101-00f002",
};

let app: AppPage | undefined;
let server: RunningServer;
let page: Page;
const write = writeVaultFile;

function note(
  vault: string,
  project: string,
  id: string,
  title: string,
  conclusion: string,
  extra: string[] = [],
  bullets: string[] = [],
): void {
  const fm = [
    "---",
    `id: ${id}`,
    "type: decision",
    `project: ${project}`,
    `title: ${title}`,
    `conclusion: ${conclusion}`,
    "status: active",
    `created: ${stamp}`,
    `updated: ${stamp}`,
    "by: human",
    ...extra,
    "---",
  ];
  const body = `# ${title}\n\n${conclusion}\n${bullets.length ? `\n${bullets.map((b) => `- ${b}`).join("\n")}\n` : ""}`;
  write(vault, `projects/${project}/notes/${id}.md`, `${fm.join("\n")}\n${body}`);
}

function seed(vault: string): void {
  note(vault, "evo", ids.a, "Store notes in SQLite", "One database file");
  note(vault, "evo", ids.b, "Store notes as JSON", "Easier to diff", [`supersedes: ${ids.a}`]);
  note(vault, "evo", ids.c, "Store notes as markdown", "Readable anywhere, git merges it", [`supersedes: ${ids.b}`]);
  note(vault, "evo", ids.d, "Render with canvas", "Fast enough");
  note(vault, "evo", ids.e, "Render with SVG", "Sharper text", [`supersedes: ${ids.d}`]);
  note(vault, "dup", ids.keep, "Retry sync three times", "Three retries with backoff cover flaky networks", [], ["backoff doubles"]);
  note(
    vault,
    "dup",
    ids.drop,
    "Retry sync three times",
    "Three retries with backoff cover flaky networks well",
    ["cue: How often does sync retry?"],
    ["cap at 30 s"],
  );
  write(vault, "projects/dup/assets/orphan.png", PNG);
  write(vault, `journal/${today.slice(0, 4)}/${today}.md`, `# ${today}\n\n- 09:00 ⚖️ [dup] decided the retries [[${ids.drop}]]\n`);
}

const toast = () => page.locator(".sv-toast");

beforeAll(async () => {
  app = await openApp({ seed, ready: (page) => page.locator('[data-testid="proj-evo"]').waitFor() });
  ({ server, page } = app);
});

afterAll(async () => {
  await app?.close();
});

describe("Recall cards", () => {
  it(
    "a card is turned over, graded Good, and the next card comes face down",
    async () => {
      await page.getByTestId("nav-cards").click();
      const box = page.getByTestId("flashcard-box");
      await box.waitFor();
      const first = await box.locator(".sv-card-prompt").innerText();
      await box.click();
      await page.getByTestId("flashcard-answer").waitFor();
      await page.getByTestId("card-grade-good").click();
      await toast().filter({ hasText: "Reviewed: good" }).waitFor();
      await page.getByTestId("flashcard-reveal-hint").waitFor();
      expect(await box.locator(".sv-card-prompt").innerText()).not.toBe(first);
      await page.getByText("Reviewed Today: 1").waitFor();
      const logs = readdirSync(join(server.vault, ".sorvanta", "cards"));
      expect(logs).toHaveLength(1);
      expect(readFileSync(join(server.vault, ".sorvanta", "cards", logs[0]), "utf8")).toContain('"rating":"good"');
    },
    FLOW_MS,
  );
});

describe("Evolution", () => {
  it(
    "the document view's evolution button shows only that note's chain; the sidebar entry shows them all",
    async () => {
      await page.locator('[data-testid="proj-evo"]').click();
      await page.getByTestId(`note-card-${ids.b}`).click();
      await page.getByTestId("md-editor").waitFor();
      await page.getByRole("button", { name: "🧬 Evolution", exact: true }).click();
      await page.getByTestId("insights-view").waitFor();
      const chains = page.getByTestId("evo-chain");
      await expect.poll(() => chains.count(), { timeout: 10_000 }).toBe(1);
      await expect.poll(() => chains.first().locator(".sv-evo-node").allInnerTexts(), { timeout: 10_000 }).toHaveLength(3);
      expect(await chains.first().locator(".sv-evo-node.current strong").innerText()).toBe("Store notes as markdown");
      expect(await chains.first().locator(".sv-evo-arrow").count()).toBe(2);

      await page.getByTestId("nav-insights").click();
      await expect.poll(() => chains.count(), { timeout: 10_000 }).toBe(2);

      await chains.locator(".sv-evo-node", { hasText: "Store notes in SQLite" }).click();
      await expect.poll(() => page.locator(".sv-path-label").innerText(), { timeout: 10_000 }).toBe(`projects/evo/notes/${ids.a}.md`);
    },
    FLOW_MS,
  );
});

describe("Weekly report and hygiene", () => {
  it(
    "saves the weekly report under work/",
    async () => {
      await page.getByTestId("nav-insights").click();
      await expect.poll(() => page.getByTestId("weekly-report-md").innerText(), { timeout: 10_000 }).toContain("# Weekly Report");
      await page.getByTestId("save-weekly-report").click();
      const notice = toast().filter({ hasText: /^Saved to work\/weekly-report-.*\.md$/ });
      await notice.waitFor();
      const saved = (await notice.innerText()).replace("Saved to ", "");
      expect(readFileSync(join(server.vault, saved), "utf8")).toContain("## evo");
    },
    FLOW_MS,
  );

  it(
    "cleans the orphan image into the trash",
    async () => {
      await page.getByTestId("nav-insights").click();
      await page.getByRole("button", { name: "Clean Orphan Assets (1)" }).click();
      await toast().filter({ hasText: "Removed 1 orphan images" }).waitFor();
      await page.getByRole("button", { name: /Clean Orphan Assets/ }).waitFor({ state: "detached" });
      expect(existsSync(join(server.vault, "projects/dup/assets/orphan.png"))).toBe(false);
      expect(readFileSync(join(server.vault, ".sorvanta/trash/projects/dup/assets/orphan.png"))).toEqual(PNG);
    },
    FLOW_MS,
  );

  it(
    "merges the duplicates; the dropped note's link then opens the kept note",
    async () => {
      await page.getByTestId("nav-insights").click();
      const pair = page.locator(".sv-review-item", { hasText: "Retry sync three times ↔ Retry sync three times" });
      await pair.getByRole("button", { name: "Merge" }).click();
      // Merge asks first, naming the note that stays.
      const question = pair.getByRole("group", { name: "Merge" });
      await question.getByText(/“Retry sync three times” stays/).waitFor();
      await question.getByRole("button", { name: "Merge" }).click();
      await toast().filter({ hasText: "Merged duplicate notes" }).waitFor();
      await pair.waitFor({ state: "detached" });
      expect(readFileSync(join(server.vault, `projects/dup/notes/${ids.keep}.md`), "utf8")).toContain("- backoff doubles\n- cap at 30 s\n");

      await page.getByTestId("nav-today").click();
      await page.getByRole("button", { name: `[[${ids.drop}]]` }).click();
      await expect.poll(() => page.locator(".sv-path-label").innerText(), { timeout: 10_000 }).toBe(`projects/dup/notes/${ids.keep}.md`);
    },
    FLOW_MS,
  );
});
