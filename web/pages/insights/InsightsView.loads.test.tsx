// Loads that overlap: a focus change starts a new load while the last one is still out.
import { act, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { stubServer } from "../shared/fakeServer";
import { InsightsView } from "./InsightsView";

afterEach(() => vi.unstubAllGlobals());

const chainOf = (id: string) => ({
  headId: id,
  steps: [{ id, created: "2025-03-01", isCurrentHead: true, title: `Title ${id}`, conclusion: `Conclusion ${id}` }],
});

describe("InsightsView loads", () => {
  it("drops the answer of a load that a newer one superseded", async () => {
    let release: () => void = () => {};
    const released = new Promise<void>((resolve) => (release = resolve));
    let oldAnswerSent = false;
    stubServer(async (request) => {
      if (request.path === "/api/evolution?id=old") {
        await released;
        oldAnswerSent = true;
        return { body: { chain: chainOf("old") } };
      }
      if (request.path === "/api/evolution?id=new") return { body: { chain: chainOf("new") } };
      if (request.path === "/api/reports/weekly") return { body: { markdown: "# Weekly" } };
      return { body: { orphanAssets: [], duplicates: [], staleTodos: [] } };
    });
    const props = { locale: "en" as const, onOpenNote: vi.fn(), onNotify: vi.fn() };
    const view = render(<InsightsView {...props} focusNoteId="old" />);
    view.rerender(<InsightsView {...props} focusNoteId="new" />);
    await screen.findByText("Title new");

    release();
    await waitFor(() => expect(oldAnswerSent).toBe(true));
    // What is left of the old load is a few promise steps; let them all run.
    await act(async () => {
      for (let step = 0; step < 20; step++) await Promise.resolve();
    });
    expect(screen.getByText("Title new")).toBeInTheDocument();
    expect(screen.queryByText("Title old")).toBeNull();
  });
});
