// The Team Vault page in a real Chromium, through the real local server, against a real hub.
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchBrowser } from "./support/browser";
import { screenshotDir } from "./support/paths";
import { hubBinary, hubBuilt, startHub, type RunningHub } from "./support/startHub";
import { startServer, type RunningServer } from "./support/startServer";

// The hub comes from the native build; CI always builds it, a quick local run may not have.
// Generous: the machine may be busy; the notice itself stays 4.2 s.
const POLL = { timeout: 15_000, interval: 50 };

if (!hubBuilt && process.env.CI) throw new Error(`${hubBinary} is missing; build it (make build)`);

describe.skipIf(!hubBuilt)("Team Vault against a real hub", () => {
  let hub: RunningHub;
  let server: RunningServer;
  let browser: Browser;
  let page: Page;

  beforeAll(async () => {
    hub = await startHub("Acme Research", 3, "ada@example.com", "Ada");
    server = await startServer();
    browser = await launchBrowser();
    page = await browser.newPage({ viewport: { width: 1280, height: 860 } });
  });
  afterAll(async () => {
    await browser?.close();
    await server?.remove();
    await hub?.remove();
  });

  const toast = () => page.locator(".sv-toast");

  it("connects, shows the summary, posts and invites", async () => {
    await page.goto(server.url);
    await page.getByTestId("nav-team").click();
    await page.getByTestId("team-view").waitFor();
    expect(await page.getByTestId("team-summary").count()).toBe(0);

    await page.getByTestId("team-url-input").fill(hub.url);
    await page.getByTestId("team-token-input").fill(hub.ownerToken);
    await page.getByTestId("team-connect-btn").click();
    await expect.poll(() => toast().textContent(), POLL).toBe("Connected to Team Hub");
    await expect
      .poll(() => page.getByTestId("team-summary").textContent(), POLL)
      .toBe(`Org: Acme Research · Me: ada@example.com (owner) · Active Write Seats: 1 / 3 · Git Smart HTTP: ${hub.url}/git`);

    await page.getByTestId("team-log-input").fill("  Decided: the shared vault uses WAL  ");
    await page.getByTestId("team-log-input").press("Enter");
    const row = page.locator(".sv-journal-row", { hasText: "Decided: the shared vault uses WAL" });
    await row.waitFor();
    expect(await row.locator(".sv-j-proj").textContent()).toBe("[shared]");
    expect(await row.locator(".sv-author-tag").textContent()).toBe("Ada");
    expect(await page.getByTestId("team-log-input").inputValue()).toBe("");

    const invite = page.getByTestId("team-invite-form");
    await invite.getByPlaceholder("Name").fill("Bo");
    await invite.getByPlaceholder("alice@example.com").fill("bo@example.com");
    await invite.getByRole("combobox").selectOption("admin");
    await invite.getByRole("button", { name: "Invite" }).click();
    await expect.poll(() => toast().textContent(), POLL).toMatch(/^Issued token: svt_[A-Za-z0-9_-]{32}$/);
    const issued = (await toast().textContent())!.replace("Issued token: ", "");
    await page.locator(".sv-journal-row", { hasText: "bo@example.com" }).waitFor();
    await expect.poll(() => page.getByTestId("team-summary").textContent(), POLL).toContain("Active Write Seats: 2 / 3");
    expect(await invite.getByPlaceholder("Name").inputValue()).toBe("");

    // The issued token is a working member token for the new admin.
    const me = await fetch(`${hub.url}/team/info`, { headers: { authorization: `Bearer ${issued}` } });
    expect(((await me.json()) as { me: { email: string; role: string } }).me).toMatchObject({ email: "bo@example.com", role: "admin" });

    mkdirSync(screenshotDir, { recursive: true });
    await page.screenshot({ path: join(screenshotDir, "team-vault.png"), fullPage: true });
  });

  it("comes back connected on the next visit, with the token kept masked", async () => {
    await page.getByTestId("nav-today").click();
    await page.getByTestId("nav-team").click();
    await page.getByTestId("team-summary").waitFor();
    expect(await page.getByTestId("team-url-input").inputValue()).toBe(hub.url);
    expect(await page.getByTestId("team-token-input").inputValue()).not.toContain("svt_");
    await page.locator(".sv-journal-row", { hasText: "Decided: the shared vault uses WAL" }).waitFor();
  });

  it("tells the hub's refusal for a wrong token", async () => {
    await page.getByTestId("team-token-input").fill("svt_" + "Z".repeat(32));
    await page.getByTestId("team-connect-btn").click();
    await expect.poll(() => toast().textContent(), POLL).toMatch(/does not know this member token/);
  });
});
