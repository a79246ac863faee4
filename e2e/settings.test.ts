// The settings page in a real Chromium against the real server: a remote made here (a bare
// repository by path), a second clone that pushes a conflicting edit, the model settings with a
// masked key, and a loose file tidied into the library.
import { execFileSync, spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openSettingsPage, type SettingsPage } from "./support/settingsPage";
import type { RunningServer } from "./support/startServer";

const FLOW_MS = 90_000;
const INDEX = "projects/inbox/_index.md";

let settings: SettingsPage | undefined;
let server: RunningServer;
let page: Page;
const work = mkdtempSync(join(tmpdir(), "sorvanta-e2e-sync-"));
const remote = join(work, "vault.git");
const git = (cwd: string, ...args: string[]) =>
  execFileSync("git", ["-c", "user.name=Other", "-c", "user.email=other@example.com", ...args], { cwd, encoding: "utf8" });

beforeAll(async () => {
  execFileSync("git", ["init", "-q", "--bare", "-b", "main", remote]);
  settings = await openSettingsPage();
  ({ server, page } = settings);
});

afterAll(async () => {
  await settings?.close();
  rmSync(work, { recursive: true, force: true });
});

const notice = (text: string | RegExp) => settings!.noticeTone(text);

describe("settings page", () => {
  // First, while the vault is quiet: every bootstrap load puts the saved model settings back into
  // the form, and the syncs below leave change events that may still be arriving.
  it(
    "saves the model settings; the key comes back masked and stays out of the vault",
    async () => {
      await page.getByLabel("Enable background LLM channel", { exact: false }).check();
      await page.getByLabel("Base URL", { exact: true }).fill("http://127.0.0.1:11434/v1");
      await page.getByLabel("Model", { exact: true }).fill("qwen2.5:7b");
      await page.getByLabel("API Key", { exact: true }).fill("sk-e2e-secret");
      const put = page.waitForRequest((request) => request.method() === "PUT" && request.url().endsWith("/api/config"));
      await page.getByRole("button", { name: "Save Settings" }).click();
      expect(JSON.parse((await put).postData() ?? "{}").llm).toMatchObject({
        enabled: true,
        baseUrl: "http://127.0.0.1:11434/v1",
        model: "qwen2.5:7b",
        apiKey: "sk-e2e-secret",
      });
      await notice("LLM settings saved");
      await expect.poll(() => page.getByLabel("API Key", { exact: true }).inputValue()).not.toBe("sk-e2e-secret");
      expect(await page.getByLabel("API Key", { exact: true }).inputValue()).toMatch(/^•+$/);
      const stored = JSON.parse(readFileSync(join(server.configHome, "sorvanta/config.json"), "utf8"));
      expect(stored.llm).toMatchObject({ enabled: true, model: "qwen2.5:7b", apiKey: "sk-e2e-secret" });
      const boot = await page.evaluate(() => fetch("/api/bootstrap").then((r) => r.text()));
      expect(boot).not.toContain("sk-e2e-secret");
      // Not in any file of the vault, committed or not (git grep exits 1 when it finds nothing).
      expect(spawnSync("git", ["grep", "--untracked", "-I", "-l", "sk-e2e-secret"], { cwd: server.vault }).status).toBe(1);
    },
    FLOW_MS,
  );

  it(
    "saves a remote and syncs to it",
    async () => {
      await page.getByLabel("Git remote").fill(remote);
      await page.getByRole("button", { name: "Save Remote" }).click();
      await notice("Remote saved");
      await page.locator(".sv-sync-chip", { hasText: "⇄ main" }).waitFor();
      await page.getByRole("button", { name: "Sync Now" }).click();
      await notice("Sync complete");
      expect(git(remote, "log", "--format=%s", "main")).toContain("Create the vault");
      await page.locator(".sv-commit-list .sv-commit-row").first().waitFor();
    },
    FLOW_MS,
  );

  it(
    "shows a conflict after a sync and resolves it with Use Remote, keeping this side as a draft",
    async () => {
      const other = join(work, "other");
      git(work, "clone", "-q", remote, other);
      writeFileSync(join(other, INDEX), "# inbox\n\nStatus: edited on the other device.\n");
      git(other, "commit", "-qam", "note from the other device");
      git(other, "push", "-q", "origin", "main");
      writeFileSync(join(server.vault, INDEX), "# inbox\n\nStatus: edited here.\n");
      // The server commits the edit in the background once its watcher has seen it.
      await expect
        .poll(
          // Without optional locks, so this look never holds the index while the server commits.
          () =>
            execFileSync("git", ["status", "--porcelain", "--", INDEX], {
              cwd: server.vault,
              encoding: "utf8",
              env: { ...process.env, GIT_OPTIONAL_LOCKS: "0" },
            }),
          { timeout: 30_000 },
        )
        .toBe("");

      await page.getByRole("button", { name: "Sync Now" }).click();
      await notice(/Sync: 1 conflict/);
      const item = page.locator(".sv-review-item.warn", { hasText: INDEX });
      await item.waitFor();
      await page.locator('[data-testid="nav-settings"] .sv-badge', { hasText: "!" }).waitFor();
      await item.getByRole("button", { name: "Use Remote" }).click();
      await item.waitFor({ state: "detached" });

      expect(readFileSync(join(server.vault, INDEX), "utf8")).toContain("edited on the other device");
      const drafts = readdirSync(join(server.vault, ".sorvanta/drafts"));
      const draft = drafts.find((d) => d.startsWith("projects--inbox--_index.local-"));
      expect(draft).toBeDefined();
      expect(readFileSync(join(server.vault, ".sorvanta/drafts", draft!), "utf8")).toContain("edited here");
      await page.getByRole("button", { name: "Sync Now" }).click();
      await notice("Sync complete");
    },
    FLOW_MS,
  );

  it(
    "tidies a loose markdown file into the library",
    async () => {
      writeFileSync(join(server.vault, "loose thoughts.md"), "# Loose thoughts\n\nKeep the sync quiet.\n");
      await page.getByRole("button", { name: "Tidy Loose .md" }).click();
      await notice("Tidied 1 loose .md files");
      expect(existsSync(join(server.vault, "loose thoughts.md"))).toBe(false);
      const notes = readdirSync(join(server.vault, "library/notes")).map((n) =>
        readFileSync(join(server.vault, "library/notes", n), "utf8"),
      );
      expect(notes.some((n) => n.includes("title: Loose thoughts") && n.includes("project: library"))).toBe(true);
    },
    FLOW_MS,
  );
});
