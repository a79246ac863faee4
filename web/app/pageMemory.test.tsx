// What a page keeps across page switches, through the real root against a fake server.
import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { installFakeServer } from "../foundation/fakeServer";
import { AppShell } from "./AppShell";
import type { PageLoaders } from "./pageLoaders";
import { preloadPages } from "../pages";

// The app fetches its other pages after the first paint; these tests do so before they start,
// so that a first fetch on a busy machine does not eat into one test's time.
beforeAll(() => preloadPages());
afterEach(() => vi.unstubAllGlobals());

const hit = {
  id: "n1",
  type: "bug",
  project: "alpha",
  created: "2025-03-07",
  matchSource: "keyword",
  score: 0,
  title: "Zebra crash",
  conclusion: "c",
};

function start() {
  installFakeServer({
    "GET /api/bootstrap": { body: { projects: ["inbox", "alpha"], cwd: "/home/me/code", sync: { remoteUrl: "" }, config: { llm: {} } } },
    "GET /api/today": { body: { date: "2025-03-07" } },
  });
  const loaders = {
    loadProjectHome: vi.fn(async () => ({
      notes: [{ id: "d1", type: "decision", project: "alpha", title: "Home note", conclusion: "c" }],
    })),
    runSearch: vi.fn(async (query: string) => (query === "" ? [] : [hit])),
    loadTimeline: vi.fn(async () => ({})),
  } satisfies PageLoaders;
  render(<AppShell loaders={loaders} />);
  return loaders;
}

const away = async (back: () => Promise<void>) => {
  await userEvent.click(screen.getByTestId("nav-today"));
  await back();
};

describe("coming back to a page", () => {
  it("shows the search query, filters and hits again, and runs the search again", async () => {
    const loaders = start();
    await userEvent.click(screen.getByTestId("nav-search"));
    await userEvent.type(await screen.findByTestId("search-input"), "zebra");
    await userEvent.selectOptions(screen.getByRole("combobox", { name: "Type" }), "bug");
    await screen.findByText("Zebra crash");
    const searches = loaders.runSearch.mock.calls.length;

    await away(() => userEvent.click(screen.getByTestId("nav-search")));
    expect(screen.getByTestId("search-input")).toHaveValue("zebra");
    expect(screen.getByRole("combobox", { name: "Type" })).toHaveValue("bug");
    expect(screen.getByText("Zebra crash")).toBeInTheDocument();
    await waitFor(() => expect(loaders.runSearch).toHaveBeenCalledTimes(searches + 1));
    expect(loaders.runSearch).toHaveBeenLastCalledWith("zebra", { project: "", type: "bug", agent: "", commit: "" });
  });

  it("keeps the timeline's filters and loads with them again", async () => {
    const loaders = start();
    await userEvent.click(screen.getByTestId("nav-timeline"));
    await userEvent.selectOptions(await screen.findByRole("combobox", { name: "Type" }), "idea");
    await away(() => userEvent.click(screen.getByTestId("nav-timeline")));
    expect(screen.getByRole("combobox", { name: "Type" })).toHaveValue("idea");
    await waitFor(() => expect(loaders.loadTimeline).toHaveBeenCalledTimes(3));
    expect(loaders.loadTimeline).toHaveBeenLastCalledWith(expect.objectContaining({ type: "idea" }));
  });

  it("shows the project's last home at once and keeps the closed new-note form's draft", async () => {
    start();
    await userEvent.click(await screen.findByTestId("proj-alpha"));
    await screen.findByText("Home note");
    await userEvent.click(screen.getByTestId("btn-new-note"));
    await userEvent.type(screen.getByTestId("new-note-title"), "Half written");
    await userEvent.click(screen.getByRole("button", { name: "Cancel" }));

    await away(() => userEvent.click(screen.getByTestId("proj-alpha")));
    expect(screen.getByText("Home note")).toBeInTheDocument();
    await userEvent.click(screen.getByTestId("btn-new-note"));
    expect(screen.getByTestId("new-note-title")).toHaveValue("Half written");
  });

  it("keeps an unsaved edit of a settings field", async () => {
    start();
    await userEvent.click(screen.getByTestId("nav-settings"));
    const repo = () => screen.getByLabelText("Repository directory");
    await waitFor(() => expect(repo()).toHaveValue("/home/me/code"));
    await userEvent.clear(repo());
    await userEvent.type(repo(), "/elsewhere");
    await away(() => userEvent.click(screen.getByTestId("nav-settings")));
    expect(repo()).toHaveValue("/elsewhere");
  });
});
