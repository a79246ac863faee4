import { render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeServer } from "../foundation/fakeServer";
import { AppShell } from "./AppShell";

const bootstrap = { projects: ["inbox"], proposals: [], sync: { remoteUrl: "", conflicts: [] } };
const today = { date: "2025-03-07", journals: [], todayAgentNotes: [] };

afterEach(() => vi.unstubAllGlobals());

/** A server still reading the vault: bootstrap and today wait until `finish()`. */
function loadingServer(readings: Array<{ ready: boolean; indexed: number; total: number }>) {
  let finish = () => {};
  const finished = new Promise<void>((resolve) => (finish = resolve));
  let asked = 0;
  const server = installFakeServer({
    "GET /api/startup": () => ({ body: readings[Math.min(asked++, readings.length - 1)] }),
    "GET /api/bootstrap": async () => (await finished, { body: bootstrap }),
    "GET /api/today": async () => (await finished, { body: today }),
  });
  return { server, finish };
}

describe("start-up progress", () => {
  it("shows indexed n of N while the first records wait, then gives way to the page", async () => {
    const { server, finish } = loadingServer([
      { ready: false, indexed: 0, total: 0 },
      { ready: false, indexed: 1200, total: 100000 },
      { ready: false, indexed: 64000, total: 100000 },
    ]);
    render(<AppShell />);
    expect(await screen.findByText("Opening the vault…")).toBeInTheDocument();
    expect(await screen.findByText("Indexing the vault: 1,200 of 100,000 files")).toBeInTheDocument();
    expect(await screen.findByText("Indexing the vault: 64,000 of 100,000 files")).toBeInTheDocument();
    expect(screen.getByRole("status").querySelector("progress")).toHaveAttribute("value", "64000");
    finish();
    await waitFor(() => expect(screen.queryByTestId("startup-progress")).toBeNull());
    // Asking stops with the page there.
    const asked = server.calls("GET", "/api/startup").length;
    await new Promise((r) => setTimeout(r, 600));
    expect(server.calls("GET", "/api/startup").length).toBe(asked);
  });

  it("shows nothing and stops asking when the server has no progress to give", async () => {
    const server = installFakeServer({
      "GET /api/startup": { status: 404, body: { error: "not found" } },
      "GET /api/bootstrap": { body: bootstrap },
      "GET /api/today": { body: today },
    });
    render(<AppShell />);
    await waitFor(() => expect(server.calls("GET", "/api/startup")).toHaveLength(1));
    await new Promise((r) => setTimeout(r, 600));
    expect(server.calls("GET", "/api/startup")).toHaveLength(1);
    expect(screen.queryByTestId("startup-progress")).toBeNull();
  });
});
