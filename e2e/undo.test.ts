// Undo in a real Chromium against the real server: deleting an agent note or a journal line and
// merging two notes each offer Undo, which puts exactly the earlier bytes back; an undo that would
// overwrite a later change is refused with the server's hint; a link to a deleted note offers Restore.
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openApp, writeVaultFile, type AppPage } from "./support/appPage";
import { localDay } from "./support/localDay";

const FLOW_MS = 60_000;
const today = localDay();
const stamp = `${today}T09:00:00+00:00`;
const journal = `journal/${today.slice(0, 4)}/${today}.md`;

const ids = {
  agent: "20250101-00a001",
  refused: "20250101-00a002",
  linked: "20250101-00a003",
  keep: "20250101-00f001",
  drop: "20250101-00f002",
};
const PNG = "\x89PNG\r\n\x1a\n";
const path = (project: string, id: string) => `projects/${project}/notes/${id}.md`;

let vault: string;
let app: AppPage | undefined;
let page: Page;

const write = (rel: string, data: string) => writeVaultFile(vault, rel, data);
const read = (rel: string) => readFileSync(join(vault, rel), "utf8");

function noteText(project: string, id: string, title: string, by = "human", bullets: string[] = []): string {
  const agent = by === "human" ? [] : ["reviewed: false"];
  const fm = ["---", `id: ${id}`, "type: decision", `project: ${project}`, `title: ${title}`, `conclusion: ${title}, decided`];
  const rest = ["status: active", `created: ${stamp}`, `updated: ${stamp}`, `by: ${by}`, ...agent, "---"];
  return `${[...fm, ...rest].join("\n")}\n# ${title}\n\n${title}, decided\n${bullets.map((b) => `\n- ${b}`).join("")}\n`;
}

const toast = () => page.locator(".sv-toast");
const undoButton = () => toast().getByRole("button", { name: "Undo" });

function seed(): void {
  write(path("undo", ids.agent), noteText("undo", ids.agent, "Agent found a flaky test", "claude-code"));
  write(path("undo", ids.refused), noteText("undo", ids.refused, "Agent note deleted twice", "claude-code"));
  write(path("undo", ids.linked), noteText("undo", ids.linked, "Linked note to restore"));
  write(path("dup", ids.keep), noteText("dup", ids.keep, "Cache the index on disk", "human", ["load in 40 ms"]));
  write(path("dup", ids.drop), noteText("dup", ids.drop, "Cache the index on disk", "human", ["invalidate on mtime"]));
  write("projects/dup/assets/orphan.png", PNG);
  write(journal, `# ${today}\n\n- 09:00 · [undo] a line to take back\n- 09:05 ⚖️ [undo] decided [[${ids.linked}]]\n`);
}

beforeAll(async () => {
  app = await openApp({
    seed: (folder) => {
      vault = folder;
      seed();
    },
    ready: (page) => page.getByTestId("agent-review-list").waitFor(),
  });
  ({ page } = app);
});

afterAll(async () => {
  await app?.close();
});

describe("Undo on Today", () => {
  it(
    "deleting an agent note offers Undo, which brings the very file back",
    async () => {
      const before = read(path("undo", ids.agent));
      const item = page.getByTestId("agent-review-list").locator(".sv-review-item", { hasText: "Agent found a flaky test" });
      await item.getByRole("button", { name: "Delete" }).click();
      await toast().filter({ hasText: "Moved the note to the trash" }).waitFor();
      await item.waitFor({ state: "detached" });
      await undoButton().click();
      await toast().filter({ hasText: "Undone" }).waitFor();
      await item.waitFor();
      expect(read(path("undo", ids.agent))).toBe(before);
    },
    FLOW_MS,
  );

  it(
    "× on a journal line offers Undo, which puts the line back in its place",
    async () => {
      const before = read(journal);
      const row = page.getByTestId("today-journal-list").locator(".sv-journal-row", { hasText: "a line to take back" });
      await row.getByTitle("Delete").click();
      await toast().filter({ hasText: "Deleted the journal line" }).waitFor();
      await row.waitFor({ state: "detached" });
      await undoButton().click();
      await toast().filter({ hasText: "Undone" }).waitFor();
      await row.waitFor();
      expect(read(journal)).toBe(before);
    },
    FLOW_MS,
  );

  it(
    "an undo that would overwrite a later change is refused with the server's hint",
    async () => {
      const item = page.getByTestId("agent-review-list").locator(".sv-review-item", { hasText: "Agent note deleted twice" });
      await item.getByRole("button", { name: "Delete" }).click();
      await toast().filter({ hasText: "Moved the note to the trash" }).waitFor();
      // Someone writes a new file at the same path before Undo is pressed.
      write(path("undo", ids.refused), "# written by hand meanwhile\n");
      await undoButton().click();
      await page.locator(".sv-toast-error").filter({ hasText: "was made again after that action" }).waitFor();
      expect(read(path("undo", ids.refused))).toBe("# written by hand meanwhile\n");
    },
    FLOW_MS,
  );

  it(
    "a journal link to a deleted note says so and offers Restore, which opens it",
    async () => {
      const before = read(path("undo", ids.linked));
      const deleted = await page.evaluate(
        async (id) => (await fetch(`/api/notes/${id}`, { method: "DELETE", headers: { "Content-Type": "application/json" } })).status,
        ids.linked,
      );
      expect(deleted).toBe(200);
      await page.getByTestId("nav-today").click();
      await page.getByRole("button", { name: `[[${ids.linked}]]` }).click();
      await toast().filter({ hasText: "Note “Linked note to restore” was deleted." }).waitFor();
      await toast().getByRole("button", { name: "Restore" }).click();
      await expect.poll(() => page.locator(".sv-path-label").innerText(), { timeout: 10_000 }).toBe(path("undo", ids.linked));
      expect(read(path("undo", ids.linked))).toBe(before);
    },
    FLOW_MS,
  );
});

describe("Undo on the insights page", () => {
  it(
    "Merge asks which note stays, and its Undo puts both notes back",
    async () => {
      const [keep, drop] = [read(path("dup", ids.keep)), read(path("dup", ids.drop))];
      await page.getByTestId("nav-insights").click();
      const pair = page.locator(".sv-review-item", { hasText: "Cache the index on disk ↔ Cache the index on disk" });
      await pair.getByRole("button", { name: "Merge" }).click();
      const question = pair.getByRole("group", { name: "Merge" });
      await question.getByText(/“Cache the index on disk” stays/).waitFor();
      await question.getByRole("button", { name: "Merge" }).click();
      await toast().filter({ hasText: "Merged duplicate notes" }).waitFor();
      expect(existsSync(join(vault, path("dup", ids.drop)))).toBe(false);
      await undoButton().click();
      await toast().filter({ hasText: "Undone" }).waitFor();
      await pair.getByRole("button", { name: "Merge" }).waitFor();
      expect([read(path("dup", ids.keep)), read(path("dup", ids.drop))]).toEqual([keep, drop]);
    },
    FLOW_MS,
  );
  it(
    "Clean Orphan Assets offers Undo, which moves the image back",
    async () => {
      await page.getByTestId("nav-insights").click();
      await page.getByRole("button", { name: "Clean Orphan Assets (1)" }).click();
      await toast().filter({ hasText: "Removed 1 orphan images" }).waitFor();
      expect(existsSync(join(vault, "projects/dup/assets/orphan.png"))).toBe(false);
      await undoButton().click();
      await toast().filter({ hasText: "Undone" }).waitFor();
      await page.getByRole("button", { name: "Clean Orphan Assets (1)" }).waitFor();
      expect(read("projects/dup/assets/orphan.png")).toBe(PNG);
    },
    FLOW_MS,
  );
});
