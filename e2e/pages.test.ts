// The Today, project, search and timeline pages in a real Chromium against the real server on a
// temporary vault; agents write through the same command line they use in real life.
import { existsSync, readFileSync, readdirSync, statSync, utimesSync } from "node:fs";
import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchBrowser } from "./support/browser";
import { localDay } from "./support/localDay";
import { sorvantaCli } from "./support/sorvantaCli";
import { startServer, type RunningServer } from "./support/startServer";

const FLOW_MS = 60_000;

let server: RunningServer;
let vault = "";
let browser: Browser | undefined;
let page: Page;

/** Runs the agents' command line against the test vault, as an agent would. */
const agent = (...args: string[]) => sorvantaCli(vault, ...args);

function journalFile(): string {
  const day = localDay();
  return join(vault, "journal", day.slice(0, 4), `${day}.md`);
}

async function until(check: () => boolean, what: string, ms = 10_000): Promise<void> {
  const end = Date.now() + ms;
  while (!check()) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

/** The Today badge of the sidebar as a number (0 when hidden). */
async function todayBadge(): Promise<number> {
  const badge = page.locator('[data-testid="nav-today"] .sv-badge');
  return (await badge.count()) === 0 ? 0 : Number(await badge.innerText());
}

async function openApp(): Promise<void> {
  await page.goto(server.url);
  try {
    await page.locator('[data-testid="agent-review-list"]').waitFor({ state: "attached", timeout: 10_000 });
  } catch {
    throw new Error("The Today page did not appear: is TodayPage still mounted in AppShell, and is dist/web rebuilt?");
  }
  // Both records in: the sidebar lists inbox (bootstrap) and the journal heading has its day (Today).
  await page.locator('[data-testid="proj-inbox"]').waitFor();
  await page.getByText(`Today's Journal · ${localDay()}`).waitFor();
}

async function expectDocumentView(): Promise<void> {
  try {
    await page.locator('[data-testid="md-editor"]').waitFor({ timeout: 10_000 });
  } catch {
    throw new Error('The document view did not appear: is it mounted in AppShell for the page "doc"?');
  }
}

beforeAll(async () => {
  server = await startServer();
  vault = server.vault;
  browser = await launchBrowser();
  page = await browser.newPage({ viewport: { width: 1280, height: 820 } });
});

afterAll(async () => {
  await browser?.close();
  await server?.remove();
});

describe("Today page", () => {
  it(
    "an agent's note shows under Today's New by Agents; Keep removes it and the badge drops",
    async () => {
      await openApp();
      const before = await todayBadge();
      await agent(
        "note",
        "add",
        "--type",
        "bug",
        "--title",
        "Agent found lost writes",
        "--conclusion",
        "fsync was missing",
        "--project",
        "inbox",
        "--by",
        "claude-code",
      );
      const item = page.locator('[data-testid="agent-review-list"] .sv-review-item', { hasText: "Agent found lost writes" });
      await item.waitFor();
      await expect.poll(todayBadge, { timeout: 10_000 }).toBe(before + 1);
      await item.locator('[data-testid^="keep-"]').click();
      await item.waitFor({ state: "detached" });
      await expect.poll(todayBadge, { timeout: 10_000 }).toBe(before);
    },
    FLOW_MS,
  );

  it(
    "an agent's proposal is approved and its change lands on disk",
    async () => {
      await openApp();
      const target = "projects/inbox/_index.md";
      await agent("propose", "edit", target, "--content", "# Approved content\n", "--reason", "e2e check", "--by", "codex");
      const proposal = page.locator(".sv-proposals-box .sv-review-item", { hasText: "projects/inbox/_index.md" });
      await proposal.waitFor();
      const before = await todayBadge();
      await proposal.getByRole("button", { name: "Approve" }).click();
      await proposal.waitFor({ state: "detached" });
      await until(() => readFileSync(join(vault, target), "utf8").includes("# Approved content"), "the approved file");
      await expect.poll(todayBadge, { timeout: 10_000 }).toBe(before - 1);
    },
    FLOW_MS,
  );

  it(
    "a journal line is deleted from the page and from today's file",
    async () => {
      await openApp();
      await agent("log", "delete me from the journal", "--project", "inbox", "--by", "codex");
      const row = page.locator('[data-testid="today-journal-list"] .sv-journal-row', { hasText: "delete me from the journal" });
      await row.waitFor();
      await row.locator(".sv-icon-del").click();
      await row.waitFor({ state: "detached" });
      await until(() => !readFileSync(journalFile(), "utf8").includes("delete me from the journal"), "the line to leave the file");
    },
    FLOW_MS,
  );

  it(
    "a to-do typed in the quick bar shows under Open Todos and opens as its note",
    async () => {
      await openApp();
      await page.getByTestId("quick-input").fill("todo: renew the e2e certificate");
      await page.getByTestId("quick-input").press("Enter");
      const card = page.locator(".sv-card", { has: page.locator("h3", { hasText: "☐ Open Todos" }) });
      const row = card.locator(".sv-note-row", { hasText: "todo: renew the e2e certificate" });
      await row.waitFor();
      await page.locator('[data-testid="today-journal-list"] .sv-journal-row .sv-wikilink-chip').last().waitFor();
      await row.click();
      await expectDocumentView();
      await expect.poll(() => page.getByTestId("md-editor").inputValue(), { timeout: 10_000 }).toContain("type: todo");
    },
    FLOW_MS,
  );
});

describe("Projects", () => {
  it(
    "a project is created from the sidebar, goes quiet, and is archived from Today",
    async () => {
      await openApp();
      page.once("dialog", (dialog) => void dialog.accept("e2e-proj"));
      await page.getByRole("button", { name: "+ Project" }).click();
      await page.locator('[data-testid="proj-e2e-proj"]').waitFor();
      await page.locator(".sv-project-banner h2", { hasText: "📁 e2e-proj" }).waitFor();
      expect(await page.locator(".sv-quickbar").getByLabel("Project").inputValue()).toBe("e2e-proj");

      // Make the project look untouched for 90 days, then let the server see it.
      const old = new Date(Date.now() - 90 * 86_400_000);
      const walk = (dir: string): void => {
        for (const name of readdirSync(dir)) {
          const path = join(dir, name);
          if (statSync(path).isDirectory()) walk(path);
          utimesSync(path, old, old);
        }
      };
      walk(join(vault, "projects", "e2e-proj"));
      await agent("log", "nudge the index", "--project", "inbox");
      await openApp();
      const candidate = page.locator(".sv-review-item", { hasText: "e2e-proj" });
      await candidate.waitFor();
      await candidate.getByRole("button", { name: "Archive" }).click();
      await page.locator('[data-testid="proj-e2e-proj"]').waitFor({ state: "detached" });
      await until(() => existsSync(join(vault, "archive", "e2e-proj")), "the archived folder");
    },
    FLOW_MS,
  );

  it(
    "a note created from the form opens in the document view",
    async () => {
      await openApp();
      await page.locator('[data-testid="proj-inbox"]').click();
      await page.getByTestId("btn-new-note").click();
      await page.getByTestId("new-note-title").fill("Form made note");
      await page.getByTestId("new-note-conclusion").fill("Created through the dialog");
      await page.getByTestId("new-note-bullets").fill("- first point\n* second point");
      await page.getByTestId("new-note-submit").click();
      await expectDocumentView();
      const text = page.getByTestId("md-editor");
      await expect
        .poll(() => text.inputValue(), {
          timeout: 10_000,
          message: "the document view opened but shows no text for the new note (does the server answer GET /api/doc?)",
        })
        .toContain("Form made note");
      expect(await page.getByTestId("new-note-title").count()).toBe(0);
    },
    FLOW_MS,
  );
});

describe("Search and timeline", () => {
  it(
    "typing in the search box updates the hits",
    async () => {
      await agent(
        "note",
        "add",
        "--type",
        "decision",
        "--title",
        "Pick zebra storage",
        "--conclusion",
        "zebra wins",
        "--project",
        "inbox",
        "--by",
        "codex",
      );
      await openApp();
      await page.getByTestId("nav-search").click();
      const results = page.getByTestId("search-results");
      await page.getByTestId("search-input").pressSequentially("zebra");
      await results.locator(".sv-search-hit", { hasText: "Pick zebra storage" }).waitFor();
      await page.getByTestId("search-input").pressSequentially("xqwv");
      await results.getByText("No matching notes.").waitFor();
    },
    FLOW_MS,
  );

  it(
    "a heatmap click filters the timeline to that day and a second click clears it",
    async () => {
      await openApp();
      await page.getByTestId("nav-timeline").click();
      const today = page.locator(`.sv-heat-cell[title^="${localDay()}:"]`);
      await today.waitFor();
      const filtered = page.waitForRequest((r) => r.url().includes(`since=${localDay()}&until=${localDay()}`));
      await today.click();
      await filtered;
      await expect.poll(() => today.getAttribute("class"), { timeout: 10_000 }).toContain("selected");
      await page.getByRole("button", { name: "Clear" }).waitFor();
      const cleared = page.waitForRequest((r) => r.url().endsWith("/api/timeline?"));
      await today.click();
      await cleared;
      await expect.poll(() => today.getAttribute("class"), { timeout: 10_000 }).not.toContain("selected");
      expect(await page.getByRole("button", { name: "Clear" }).count()).toBe(0);
    },
    FLOW_MS,
  );
});
