import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { AppShell } from "./AppShell";
import { installFakeServer, type FakeRoute } from "../foundation/fakeServer";
import type { PageLoaders } from "./pageLoaders";
import { preloadPages } from "../pages";

const bootstrap = { projects: ["inbox", "alpha"], proposals: [], sync: { remoteUrl: "", conflicts: [] } };
const today = { date: "2025-03-07", journals: [], todayAgentNotes: [] };

function start(routes: Record<string, FakeRoute> = {}, loaders?: PageLoaders) {
  const server = installFakeServer({
    "GET /api/bootstrap": { body: bootstrap },
    "GET /api/today": { body: today },
    "POST /api/journal": { body: { ok: true } },
    ...routes,
  });
  render(<AppShell loaders={loaders} />);
  return server;
}

const quickInput = () => screen.getByTestId("quick-input") as HTMLInputElement;
const symbolMenu = () => screen.getByLabelText("Symbol") as HTMLSelectElement;
const projectMenu = () => screen.getByLabelText("Project") as HTMLSelectElement;
const optionsOf = (select: HTMLSelectElement) => Array.from(select.options).map((o) => o.textContent);

// The app fetches its other pages after the first paint; these tests do so before they start,
// so that a first fetch on a busy machine does not eat into one test's time.
beforeAll(() => preloadPages());
afterEach(() => vi.unstubAllGlobals());

describe("quick log", () => {
  it.each([
    [125, "125/140", false],
    [126, "126/140", true],
    [141, "141/140", true],
  ])("counts %i characters as %s, over=%s", (length, label, over) => {
    start();
    fireEvent.change(quickInput(), { target: { value: "x".repeat(length) } });
    const counter = screen.getByText(label);
    expect(counter).toHaveClass("sv-char-count");
    expect(counter.classList.contains("over")).toBe(over);
  });

  it("counts what was typed, untrimmed, by characters", () => {
    start();
    fireEvent.change(quickInput(), { target: { value: "  🐞 a  " } });
    expect(screen.getByText("7/140")).toBeInTheDocument();
  });

  it("keeps the send button disabled for spaces only, and Enter sends nothing", async () => {
    const server = start();
    await userEvent.type(quickInput(), "   {Enter}");
    expect(screen.getByTestId("quick-submit")).toBeDisabled();
    expect(server.calls("POST", "/api/journal")).toHaveLength(0);
  });

  it("sends the trimmed text with symbol and project, then resets the symbol and keeps the project", async () => {
    const server = start();
    await waitFor(() => expect(optionsOf(projectMenu())).toEqual(["[inbox]", "[alpha]"]));
    await userEvent.selectOptions(projectMenu(), "alpha");
    await userEvent.selectOptions(symbolMenu(), "🐞");
    await userEvent.type(quickInput(), "  cache bug found {Enter}");

    expect(await screen.findByRole("status")).toHaveTextContent("Logged to today's journal");
    expect(server.calls("POST", "/api/journal").map((r) => r.body)).toEqual([{ text: "cache bug found", symbol: "🐞", project: "alpha" }]);
    expect(quickInput().value).toBe("");
    expect(symbolMenu().value).toBe("");
    expect(projectMenu().value).toBe("alpha");
    // the Today record was reloaded before the notice
    expect(server.calls("GET", "/api/today").length).toBeGreaterThanOrEqual(2);
  });

  it("leaves the symbol out on Auto and still sends a text over 140 characters", async () => {
    const server = start();
    const long = "y".repeat(141);
    fireEvent.change(quickInput(), { target: { value: long } });
    await userEvent.click(screen.getByTestId("quick-submit"));
    await screen.findByRole("status");
    expect(server.calls("POST", "/api/journal")[0].body).toEqual({ text: long, project: "inbox" });
  });

  it("answers in Chinese after the language switch", async () => {
    start();
    await userEvent.click(screen.getByTestId("lang-toggle"));
    await userEvent.type(quickInput(), "记一笔{Enter}");
    expect(await screen.findByRole("status")).toHaveTextContent("已记入今日日志");
  });

  it.each([
    { name: "the server's hint", answer: { status: 400, body: { hint: "Text too long", error: "bad" } }, notice: "Text too long" },
    { name: "the fallback text", answer: { status: 500, body: {} }, notice: "HTTP 500" },
    { name: "the parse failure of an empty 2xx body", answer: { status: 200, raw: "" }, notice: /JSON/ },
  ])("keeps the text when the call fails and shows $name", async ({ answer, notice }) => {
    start({ "POST /api/journal": answer });
    await userEvent.type(quickInput(), "keep me{Enter}");
    expect(await screen.findByRole("status")).toHaveTextContent(notice);
    expect(quickInput().value).toBe("keep me");
  });

  it("shows the fallback text when the failure has no message", async () => {
    start({ "POST /api/journal": () => Promise.reject(new Error("")) });
    await userEvent.type(quickInput(), "x{Enter}");
    expect(await screen.findByRole("status")).toHaveTextContent("Failed to append journal");
  });
});

describe("bootstrap record", () => {
  it.each([
    { name: "moves to the first project when the current one is missing", projects: ["alpha", "beta"], sent: "alpha" },
    { name: "leaves the project alone for an empty list", projects: [], sent: "inbox" },
    { name: "keeps a project that is listed", projects: ["zeta", "inbox"], sent: "inbox" },
  ])("$name", async ({ projects, sent }) => {
    const server = start({ "GET /api/bootstrap": { body: { projects } } });
    await waitFor(() => expect(optionsOf(projectMenu())).toEqual(projects.map((p) => `[${p}]`)));
    await userEvent.type(quickInput(), "where does it go{Enter}");
    await screen.findByRole("status");
    expect(server.calls("POST", "/api/journal")[0].body).toMatchObject({ project: sent });
  });

  it("offers [inbox] and only the library while there is no bootstrap record", async () => {
    const server = start({ "GET /api/bootstrap": { status: 500, body: { error: "boom" } } });
    await waitFor(() => expect(server.calls("GET", "/api/bootstrap")).toHaveLength(1));
    expect(optionsOf(projectMenu())).toEqual(["[inbox]"]);
    expect(screen.getByTestId("proj-library")).toBeInTheDocument();
    expect(screen.queryByTestId("proj-inbox")).toBeNull();
    expect(screen.getByText("○ Local git")).toBeInTheDocument();
    expect(screen.queryByRole("status")).toBeNull();
  });

  it.each([
    { name: "null", body: null },
    { name: "a list", body: [1, 2] },
    { name: "wrong field types", body: { projects: "alpha", proposals: { a: 1 }, sync: { remoteUrl: 5, conflicts: "x" } } },
    { name: "non-text project names", body: { projects: [{ name: "x" }, 3, "ok"], sync: { remoteUrl: "git@x", branch: {}, ahead: "2" } } },
  ])("keeps the frame drawn when the record holds $name", async ({ body }) => {
    const server = start({ "GET /api/bootstrap": { body }, "GET /api/today": { body: { todayAgentNotes: "many" } } });
    await waitFor(() => expect(server.calls("GET", "/api/today")).toHaveLength(1));
    await act(() => Promise.resolve());
    expect(screen.getByTestId("nav-today")).toBeInTheDocument();
    expect(screen.getByTestId("proj-library")).toBeInTheDocument();
    expect(within(screen.getByTestId("nav-today")).queryByText(/\d/)).toBeNull();
  });
});

describe("sidebar", () => {
  it.each([
    { notes: 2, proposals: 1, badge: "3" },
    { notes: 0, proposals: 2, badge: "2" },
    { notes: 0, proposals: 0, badge: null },
  ])("shows the Today badge $badge for $notes agent notes and $proposals proposals", async ({ notes, proposals, badge }) => {
    const server = start({
      "GET /api/bootstrap": { body: { ...bootstrap, proposals: Array.from({ length: proposals }, (_, i) => ({ id: `p${i}` })) } },
      "GET /api/today": { body: { ...today, todayAgentNotes: Array.from({ length: notes }, (_, i) => ({ id: `n${i}` })) } },
    });
    await waitFor(() => expect(server.calls("GET", "/api/today")).toHaveLength(1));
    const entry = screen.getByTestId("nav-today");
    if (badge) expect(await within(entry).findByText(badge)).toHaveClass("sv-badge");
    else {
      await act(() => Promise.resolve());
      expect(entry.querySelector(".sv-badge")).toBeNull();
    }
  });

  it.each([
    { sync: { remoteUrl: "git@host:v.git", branch: "", ahead: 0, behind: 0 }, chip: "⇄ main ↑0 ↓0" },
    { sync: { remoteUrl: "git@host:v.git", branch: "dev", ahead: 2, behind: 5 }, chip: "⇄ dev ↑2 ↓5" },
    { sync: { remoteUrl: "", branch: "dev" }, chip: "○ Local git" },
    { sync: undefined, chip: "○ Local git" },
  ])("reads the sync chip as $chip", async ({ sync, chip }) => {
    start({ "GET /api/bootstrap": { body: { projects: [], sync } } });
    const element = await screen.findByText(chip);
    expect(element).toHaveClass("sv-sync-chip");
    await userEvent.click(element);
    expect(screen.getByTestId("nav-settings")).toHaveClass("active");
  });

  it("marks the settings entry with ! while there are sync conflicts", async () => {
    start({ "GET /api/bootstrap": { body: { projects: [], sync: { conflicts: ["a.md"] } } } });
    expect(await within(screen.getByTestId("nav-settings")).findByText("!")).toHaveClass("sv-badge", "warn");
  });

  it("sets the quick project from a project entry but not from the library, and loads each home once", async () => {
    const loaders: PageLoaders = {
      loadProjectHome: vi.fn(async () => ({})),
      runSearch: vi.fn(async () => []),
      loadTimeline: vi.fn(async () => ({})),
    };
    start({}, loaders);
    await userEvent.click(await screen.findByTestId("proj-alpha"));
    await screen.findByTestId("btn-new-note"); // the project page is fetched on demand
    expect(projectMenu().value).toBe("alpha");
    expect(screen.getByTestId("proj-alpha")).toHaveClass("active");
    await userEvent.click(screen.getByTestId("proj-alpha"));
    expect(loaders.loadProjectHome).toHaveBeenCalledTimes(1);

    await userEvent.click(screen.getByTestId("proj-library"));
    expect(projectMenu().value).toBe("alpha");
    expect(screen.getByTestId("proj-library")).toHaveClass("active");
    expect(loaders.loadProjectHome).toHaveBeenLastCalledWith("library");
    expect(loaders.runSearch).not.toHaveBeenCalled();
  });

  it("marks the entry of the page shown and leads back to Today from the brand", async () => {
    start();
    await userEvent.click(screen.getByTestId("nav-timeline"));
    expect(screen.getByTestId("nav-timeline")).toHaveClass("active");
    expect(screen.getByTestId("nav-today")).not.toHaveClass("active");
    await userEvent.click(screen.getByText("Sorvanta"));
    expect(screen.getByTestId("nav-today")).toHaveClass("active");
    expect(screen.getByTestId("nav-timeline")).not.toHaveClass("active");

    // the brand block and the sync chip answer the keyboard too
    (screen.getByText("○ Local git") as HTMLElement).focus();
    await userEvent.keyboard("{Enter}");
    expect(screen.getByTestId("nav-settings")).toHaveClass("active");
    // (the settings page shows the name too, in its about banner)
    (document.querySelector(".sv-topbar .sv-brand") as HTMLElement).focus();
    await userEvent.keyboard(" ");
    expect(screen.getByTestId("nav-today")).toHaveClass("active");
  });

  it("switches every text at once with the language button", async () => {
    start();
    const toggle = screen.getByTestId("lang-toggle");
    expect(toggle).toHaveTextContent("中文");
    expect(screen.getByTestId("nav-search")).toHaveTextContent("🔍 Recall & Search");
    await userEvent.type(quickInput(), "draft");
    await userEvent.click(toggle);
    expect(toggle).toHaveTextContent("EN");
    expect(screen.getByTestId("nav-search")).toHaveTextContent("🔍 找回笔记");
    expect(quickInput().placeholder).toBe("随手记一句到今日日志（≤140 字符，⌥Space / ⌘K）…");
    expect(quickInput().value).toBe("draft");
  });
});

describe("change events", () => {
  it("count every event, reload both records and the page shown", async () => {
    const loaders: PageLoaders = {
      loadProjectHome: vi.fn(async () => ({})),
      runSearch: vi.fn(async () => []),
      loadTimeline: vi.fn(async () => ({})),
    };
    const server = start({}, loaders);
    await userEvent.click(screen.getByTestId("nav-search"));
    await screen.findByTestId("search-input"); // the search page is fetched on demand
    expect(loaders.runSearch).toHaveBeenCalledTimes(1);
    act(() => server.emit("vault-changed", '{"files":[]}'));
    act(() => server.emit("vault-changed", "garbage"));
    await waitFor(() => expect(server.calls("GET", "/api/bootstrap")).toHaveLength(3));
    expect(server.calls("GET", "/api/today")).toHaveLength(3);
    expect(loaders.runSearch).toHaveBeenCalledTimes(3);
    expect(loaders.loadTimeline).not.toHaveBeenCalled();
    expect(server.openStreams()).toHaveLength(1);
  });

  it("correct the quick project against the reloaded record", async () => {
    let projects = ["inbox", "alpha"];
    const server = start({ "GET /api/bootstrap": () => ({ body: { projects } }) });
    await waitFor(() => expect(optionsOf(projectMenu())).toEqual(["[inbox]", "[alpha]"]));
    projects = ["beta"];
    act(() => server.emit("vault-changed", "{}"));
    await waitFor(() => expect(optionsOf(projectMenu())).toEqual(["[beta]"]));
    await userEvent.type(quickInput(), "after the change{Enter}");
    await screen.findByRole("status");
    expect(server.calls("POST", "/api/journal")[0].body).toMatchObject({ project: "beta" });
  });
});

describe("keyboard shortcuts", () => {
  it.each([
    { name: "Ctrl+K", init: { key: "k", code: "KeyK", ctrlKey: true } },
    { name: "Cmd+Shift+K", init: { key: "K", code: "KeyK", metaKey: true, shiftKey: true } },
    { name: "Alt+Space producing another character", init: { key: "\u00a0", code: "Space", altKey: true } },
  ])("$name moves the focus to the quick input from another field", ({ init }) => {
    start();
    const other = document.createElement("textarea");
    document.body.append(other);
    other.focus();
    const event = new KeyboardEvent("keydown", { ...init, bubbles: true, cancelable: true });
    other.dispatchEvent(event);
    expect(document.activeElement).toBe(quickInput());
    expect(event.defaultPrevented).toBe(true);
    other.remove();
  });

  it.each([
    { name: "K alone", init: { key: "k", code: "KeyK" } },
    { name: "Alt+K", init: { key: "k", code: "KeyK", altKey: true } },
    { name: "Space alone", init: { key: " ", code: "Space" } },
    { name: "a key-down without a key", init: { ctrlKey: true } },
  ])("$name does nothing", ({ init }) => {
    start();
    const other = document.createElement("input");
    document.body.append(other);
    other.focus();
    const event = new KeyboardEvent("keydown", { ...init, bubbles: true, cancelable: true });
    other.dispatchEvent(event);
    expect(document.activeElement).toBe(other);
    expect(event.defaultPrevented).toBe(false);
    other.remove();
  });
});
