// The app in a real Chromium against a real server of its own, on a fresh vault that a test may
// seed before the server starts.
import { mkdirSync, mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { launchBrowser } from "./browser";
import { startServer, type RunningServer } from "./startServer";

export interface AppPage {
  server: RunningServer;
  page: Page;
  /** Closes the browser, stops the server and deletes the vault. */
  close(): Promise<void>;
}

export interface OpenAppOptions {
  /** Writes files into the new vault before the server starts. */
  seed?: (vault: string) => void;
  /** Changes the running server's vault before the page opens. */
  prepare?: (server: RunningServer) => Promise<void>;
  /** Resolves once the first page shows what the tests start from. */
  ready: (page: Page) => Promise<unknown>;
  viewport?: { width: number; height: number };
}

export async function openApp({ seed, prepare, ready, viewport = { width: 1280, height: 820 } }: OpenAppOptions): Promise<AppPage> {
  const vault = mkdtempSync(join(tmpdir(), "sorvanta-e2e-"));
  seed?.(vault);
  const server = await startServer(vault);
  let browser: Browser | undefined;
  try {
    await prepare?.(server);
    browser = await launchBrowser();
    const page = await browser.newPage({ viewport });
    await page.goto(server.url);
    await ready(page);
    const opened = browser;
    return {
      server,
      page,
      close: async () => {
        await opened.close();
        await server.remove();
      },
    };
  } catch (error) {
    await browser?.close();
    await server.remove();
    throw error;
  }
}

/** Writes a file into a vault, making its folders. */
export function writeVaultFile(vault: string, rel: string, data: string | Buffer): void {
  mkdirSync(dirname(join(vault, rel)), { recursive: true });
  writeFileSync(join(vault, rel), data);
}
