// The settings page in a real Chromium against a real server of its own, opened the way the
// person opens it: the app's first page, then Settings.
import type { Page } from "playwright-core";
import { openApp } from "./appPage";
import type { RunningServer } from "./startServer";

export interface SettingsPage {
  server: RunningServer;
  page: Page;
  /** Waits for the notice with this text and answers its tone. */
  noticeTone(text: string | RegExp): Promise<string | null>;
  close(): Promise<void>;
}

/**
 * Starts a server, lets `prepare` change the vault, then opens Settings. Whatever a flow needs in
 * the vault is written before the page opens: every bootstrap load puts the saved remote and model
 * settings back into the form, so a change event arriving while a test types would undo its typing.
 */
export async function openSettingsPage(prepare?: (server: RunningServer) => Promise<void>): Promise<SettingsPage> {
  const app = await openApp({
    prepare,
    ready: async (page) => {
      await page.locator('[data-testid="proj-inbox"]').waitFor();
      await page.getByTestId("nav-settings").click();
      await page.getByText("Git Multi-Device Sync").waitFor();
    },
  });
  return {
    ...app,
    noticeTone: async (text) => {
      const shown = app.page.getByRole("status").filter({ hasText: text });
      await shown.waitFor({ timeout: 30_000 });
      return shown.getAttribute("data-tone");
    },
  };
}
