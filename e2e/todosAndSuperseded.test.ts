// Finished to-dos and superseded notes in a real Chromium against the real server: a to-do is
// closed from Today, from its project and from the note itself; search and the opened note say
// which note replaced an older one; a damaged review record and an edited weekly report are
// survived.
import { existsSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openApp, writeVaultFile, type AppPage } from "./support/appPage";
import { localDay } from "./support/localDay";
import type { RunningServer } from "./support/startServer";

const FLOW_MS = 60_000;
const today = localDay();
const stamp = `${today}T09:00:00+00:00`;
const OLD = "20250101-00a001";
const NEW = "20250101-00a002";

let app: AppPage | undefined;
let server: RunningServer;
let page: Page;
const write = writeVaultFile;

function decision(vault: string, id: string, title: string, conclusion: string, extra: string[] = []): void {
  const fm = ["---", `id: ${id}`, "type: decision", "project: home", `title: ${title}`, `conclusion: ${conclusion}`];
  fm.push(...extra, `created: ${stamp}`, `updated: ${stamp}`, "by: human", "---");
  write(vault, `projects/home/notes/${id}.md`, `${fm.join("\n")}\n# ${title}\n\n${conclusion}\n`);
}

function seed(vault: string): void {
  // The older note says "session store" in more places than the one that replaced it.
  decision(vault, OLD, "Session store in Redis", "Keep the session store in Redis", [
    "status: superseded",
    "cue: Where is the session store?",
  ]);
  decision(vault, NEW, "Session store in Postgres", "One database to run", ["status: active", `supersedes: ${OLD}`]);
  // A review whose day is no date, next to a sound one.
  const review = (day: string) => JSON.stringify({ at: `${today}T08:00:00.000Z`, day, noteId: NEW, rating: "good", device: "old-laptop" });
  write(vault, ".sorvanta/cards/reviews-old-laptop.jsonl", `${review("2025-13-45")}\n`);
}

const toast = () => page.locator(".sv-toast");
const noteFile = (id: string) => join(server.vault, "projects", "home", "notes", `${id}.md`);

/** Logs a to-do line as the quick bar does; answers the id of the to-do note it made. */
async function logTodo(text: string): Promise<string> {
  const res = await fetch(new URL("/api/journal", server.url), {
    method: "POST",
    headers: { "content-type": "application/json" },
    body: JSON.stringify({ text, symbol: "☐", project: "home" }),
  });
  const body = (await res.json()) as { entry: { link: string } };
  expect(res.status).toBe(201);
  return body.entry.link;
}

beforeAll(async () => {
  app = await openApp({ seed, ready: (page) => page.locator('[data-testid="proj-home"]').waitFor() });
  ({ server, page } = app);
});

afterAll(async () => {
  await app?.close();
});

describe("To-dos that finish", () => {
  it(
    "Today's Open Todos: a to-do from the journal shows no made-up conclusion, and Done takes it off the list",
    async () => {
      const id = await logTodo("order new toner");
      await page.getByTestId("nav-today").click();
      const row = page.locator(".sv-note-row", { has: page.getByTestId(`todo-done-${id}`) });
      await row.waitFor();
      expect(await row.locator("span").first().innerText()).toBe("[home] order new toner");
      await page.getByTestId(`todo-done-${id}`).click();
      await toast().filter({ hasText: "Marked done: order new toner" }).waitFor();
      await row.waitFor({ state: "detached" });
      expect(readFileSync(noteFile(id), "utf8")).toMatch(/\nstatus: done\n/);
    },
    FLOW_MS,
  );

  it(
    "the project page: Done moves the to-do out of the TODO card into the closed Done card",
    async () => {
      const id = await logTodo("renew the certificate");
      await page.getByTestId("proj-home").click();
      await page.getByTestId(`note-card-${id}`).waitFor();
      await page.getByTestId(`todo-done-${id}`).click();
      await page.getByTestId(`note-card-${id}`).waitFor({ state: "detached" });
      await expect.poll(() => page.getByTestId("done-todos").locator("summary").innerText(), { timeout: 10_000 }).toBe("✓ Done (2)");
      expect(await page.locator("section.sv-card h3", { hasText: "TODO" }).count()).toBe(0);
    },
    FLOW_MS,
  );

  it(
    "the note itself: an opened to-do is closed from its banner",
    async () => {
      const id = await logTodo("water the plants");
      await page.getByTestId("nav-today").click();
      // The Open Todos row (the recent notes list the same note too).
      await page
        .locator(".sv-note-row", { has: page.getByTestId(`todo-done-${id}`) })
        .locator("strong")
        .click();
      await page.getByTestId("md-editor").waitFor();
      await page.getByTestId("note-mark-done").click();
      await expect.poll(() => page.getByTestId("todo-banner").innerText(), { timeout: 10_000 }).toBe("✓ This to-do is done.");
      expect(readFileSync(noteFile(id), "utf8")).toMatch(/\nstatus: done\n/);
      await page.getByTestId("nav-today").click();
      await page.getByText("All clear!").waitFor();
    },
    FLOW_MS,
  );
});

describe("Recall cards", () => {
  it(
    "a damaged review record leaves the page working, and to-dos are not cards",
    async () => {
      await page.getByTestId("nav-cards").click();
      const box = page.getByTestId("flashcard-box");
      await box.waitFor();
      expect(await box.locator(".sv-card-prompt").innerText()).toBe('What was decided about "Session store in Postgres"?');
      await page.getByText("Due: 1", { exact: true }).waitFor();
    },
    FLOW_MS,
  );
});

describe("Superseded is visible", () => {
  it(
    "search lists the replacement first and marks the older note; the opened older note leads to its replacement",
    async () => {
      await page.getByTestId("nav-search").click();
      await page.getByTestId("search-input").fill("session store");
      const hits = page.getByTestId("search-results").locator(".sv-search-hit");
      await expect
        .poll(() => hits.locator("strong").allInnerTexts(), { timeout: 10_000 })
        .toEqual(["Session store in Postgres", "Session store in Redis"]);
      expect(await page.getByTestId(`superseded-mark-${NEW}`).count()).toBe(0);
      expect(await page.getByTestId(`superseded-mark-${OLD}`).innerText()).toBe("superseded");

      await hits.nth(1).click();
      await page.getByTestId("md-editor").waitFor();
      await page.getByRole("button", { name: "Superseded by Session store in Postgres →" }).click();
      await expect.poll(() => page.locator(".sv-path-label").innerText(), { timeout: 10_000 }).toBe(`projects/home/notes/${NEW}.md`);
      await page.getByTestId("superseded-banner").waitFor({ state: "detached" });
    },
    FLOW_MS,
  );
});

describe("Weekly report", () => {
  it(
    "saving over a report edited by hand keeps the edited copy and says where",
    async () => {
      await page.getByTestId("nav-insights").click();
      await expect.poll(() => page.getByTestId("weekly-report-md").innerText(), { timeout: 10_000 }).toContain("# Weekly Report");
      await page.getByTestId("save-weekly-report").click();
      const first = toast().filter({ hasText: /^Saved to work\/weekly-report-.*\.md$/ });
      await first.waitFor();
      const saved = (await first.innerText()).replace("Saved to ", "");
      const edited = `${readFileSync(join(server.vault, saved), "utf8")}\nMy own remarks.\n`;
      writeFileSync(join(server.vault, saved), edited);

      await page.getByTestId("save-weekly-report").click();
      const second = toast().filter({ hasText: "Your edited copy of the report was kept at" });
      await second.waitFor();
      const kept = /kept at (\S+)\.$/.exec(await second.innerText())?.[1] ?? "";
      expect(kept).toMatch(/^\.sorvanta\/drafts\//);
      expect(existsSync(join(server.vault, kept))).toBe(true);
      expect(readFileSync(join(server.vault, kept), "utf8")).toBe(edited);
      expect(readdirSync(join(server.vault, "work")).filter((f) => f.startsWith("weekly-report-"))).toHaveLength(1);
    },
    FLOW_MS,
  );
});
