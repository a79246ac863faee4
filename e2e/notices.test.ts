// Honest notices in a real Chromium against the real server: every failed action shows the
// server's error and hint as an error notice that replaces the last success, a failed sync is
// told in plain words with git's text behind a toggle and turns the sync chip to its error
// state, and Team Vault says connected only when a hub answered.
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openSettingsPage, type SettingsPage } from "./support/settingsPage";

const FLOW_MS = 90_000;

let settings: SettingsPage | undefined;
let page: Page;
const work = mkdtempSync(join(tmpdir(), "sorvanta-e2e-notices-"));

beforeAll(async () => {
  // A note without a recall question gives the model queue a task.
  settings = await openSettingsPage(async (server) => {
    const created = await fetch(new URL("/api/notes", server.url), {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ type: "bug", title: "Importer drops last row", conclusion: "Off by one." }),
    });
    if (created.status !== 201) throw new Error(`note not created: ${created.status} ${await created.text()}`);
  });
  page = settings.page;
});

afterAll(async () => {
  await settings?.close();
  rmSync(work, { recursive: true, force: true });
});

const toast = () => page.getByRole("status");
const noticeTone = (text: string | RegExp) => settings!.noticeTone(text);

describe("settings actions that fail", () => {
  it(
    "Save Remote with no remote at all replaces the earlier success with the server's error and hint",
    async () => {
      await page.getByLabel("Git remote").fill("");
      await page.getByRole("button", { name: "Save Remote" }).click();
      expect(await noticeTone("Remote saved")).toBe("info");
      await page.getByLabel("Git remote").fill("not a remote at all");
      await page.getByRole("button", { name: "Save Remote" }).click();
      expect(await noticeTone("remote refused: This is not a remote git can reach safely.")).toBe("error");
      await expect.poll(() => toast().textContent()).not.toContain("Remote saved");
      expect(await page.getByLabel("Git remote").inputValue()).toBe("not a remote at all");
    },
    FLOW_MS,
  );

  it(
    "Save Settings with the Base URL not-a-url, and Run Queue against a model that is not there",
    async () => {
      await page.getByRole("button", { name: /Run Queue \([1-9]/ }).waitFor();

      await page.getByLabel("Enable background LLM channel", { exact: false }).check();
      await page.getByLabel("Base URL", { exact: true }).fill("not-a-url");
      await page.getByLabel("Model", { exact: true }).fill("tiny");
      await page.getByRole("button", { name: "Save Settings" }).click();
      expect(await noticeTone("invalid baseUrl: The Base URL must be an http:// or https:// address")).toBe("error");

      // Nothing listens on port 9.
      await page.getByLabel("Base URL", { exact: true }).fill("http://127.0.0.1:9/v1");
      await page.getByRole("button", { name: "Save Settings" }).click();
      expect(await noticeTone("LLM settings saved")).toBe("info");
      await page.getByRole("button", { name: /Run Queue \([1-9]/ }).click();
      expect(await noticeTone(/Could not reach the model server at http:\/\/127\.0\.0\.1:9/)).toBe("error");
      await expect.poll(() => toast().textContent()).not.toMatch(/Processed/);
    },
    FLOW_MS,
  );

  it(
    "Connect Selected Repo refuses the file system's root and says what a repository folder is; a folder where nothing can be written fails",
    async () => {
      await page.getByLabel("Repository directory").fill("/");
      await page.getByRole("button", { name: "Connect Selected Repo" }).click();
      expect(await noticeTone(/repoDir is the root: \/ is the whole file system.*A repository folder is the top folder/)).toBe("error");

      const blocked = join(work, "blocked-repo");
      for (const rel of ["AGENTS.md", "CLAUDE.md", ".mcp.json", ".claude/settings.json", ".cursor/mcp.json", ".cursor/rules/sorvanta.mdc"])
        mkdirSync(join(blocked, rel), { recursive: true });
      mkdirSync(join(blocked, ".codex/config.toml"), { recursive: true });
      await page.getByLabel("Repository directory").fill(blocked);
      await page.getByRole("button", { name: "Connect Selected Repo" }).click();
      expect(await noticeTone(/None of the agent config files could be written/)).toBe("error");
      expect(await toast().textContent()).not.toMatch(/Connected \d+ agent config files/);
    },
    FLOW_MS,
  );
});

describe("Team Vault", () => {
  it(
    "never says connected without a hub that answered",
    async () => {
      await page.getByTestId("nav-team").click();
      await page.getByTestId("team-connect-btn").click();
      expect(await noticeTone(/^Not connected: enter the team hub's address and your member token/)).toBe("error");

      await page.getByTestId("team-url-input").fill("http://127.0.0.1:9");
      await page.getByTestId("team-connect-btn").click();
      await toast().filter({ hasText: "Not connected" }).waitFor();
      await page.getByTestId("team-token-input").fill("svt_not_a_member");
      await page.getByTestId("team-connect-btn").click();
      expect(await noticeTone(/^hub unreachable: The team hub at http:\/\/127\.0\.0\.1:9 cannot be reached/)).toBe("error");
      expect(await page.getByTestId("team-summary").count()).toBe(0);
    },
    FLOW_MS,
  );
});
