// The settings page inside the real shell, which keeps its working copies, against a fake server.
import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { AppShell } from "../../app/AppShell";
import { installFakeServer, type FakeRoute } from "../../foundation/fakeServer";

afterEach(() => vi.unstubAllGlobals());
// The first visit fetches the page's code on demand: give a busy machine room for it.
vi.setConfig({ testTimeout: 20_000 });

const commits = Array.from({ length: 6 }, (_, i) => ({ hash: `c${i}`, subject: `subject ${i}`, author: i % 2 ? "codex" : "me" }));
const llm = {
  enabled: true,
  baseUrl: "http://127.0.0.1:11434/v1",
  model: "qwen2.5:7b",
  apiKey: "••••••••",
  cloudConsent: false,
  temperature: 0.3,
};

function record(overrides: Record<string, unknown> = {}) {
  return {
    projects: ["inbox"],
    proposals: [],
    vault: "/home/me/Sorvanta",
    cwd: "/home/me/code",
    sync: { remoteUrl: "git@host:me/vault.git", branch: "main", ahead: 0, behind: 0, conflicts: [], recentCommits: commits },
    config: { llm },
    queue: [{ id: "a" }, { id: "b" }],
    ...overrides,
  };
}

async function openSettings(routes: Record<string, FakeRoute> = {}, first = record()) {
  let current: unknown = first;
  const server = installFakeServer({
    "GET /api/bootstrap": () => ({ body: current }),
    "GET /api/today": { body: { date: "2026-12-13" } },
    ...routes,
  });
  render(<AppShell />);
  await userEvent.click(screen.getByTestId("nav-settings"));
  await screen.findByText("Vault:", { exact: false });
  await waitFor(() => expect(server.calls("GET", "/api/bootstrap").length).toBeGreaterThan(0));
  return {
    server,
    setBootstrap: (next: unknown) => (current = next),
    vaultChanged: () => act(() => server.emit("vault-changed", '{"files":[]}')),
    bootstrapLoads: () => server.calls("GET", "/api/bootstrap").length,
  };
}

const remoteInput = () => screen.getByLabelText("Git remote") as HTMLInputElement;
const repoInput = () => screen.getByLabelText("Repository directory") as HTMLInputElement;
const notice = () => screen.queryByRole("status")?.textContent ?? "";
const noticeTone = () => screen.queryByRole("status")?.getAttribute("data-tone") ?? "";
const button = (name: string | RegExp) => screen.getByRole("button", { name });

describe("settings page drawn from the bootstrap record", () => {
  it("shows the vault, the saved remote, the first five of six commits and the queue length", async () => {
    await openSettings();
    expect(screen.getByText("/home/me/Sorvanta").tagName).toBe("CODE");
    expect(remoteInput().value).toBe("git@host:me/vault.git");
    expect(remoteInput().placeholder).toMatch(/^[\w.-]+@[\w.-]+:[\w.-]+\/[\w.-]+\.git$/);
    const rows = document.querySelectorAll(".sv-commit-list .sv-commit-row");
    expect(Array.from(rows, (r) => r.textContent)).toEqual([
      "c0subject 0me",
      "c1subject 1codex",
      "c2subject 2me",
      "c3subject 3codex",
      "c4subject 4me",
    ]);
    expect(within(rows[1] as HTMLElement).getByText("codex")).toHaveClass("sv-author-tag");
    expect(button("Run Queue (2)")).toBeInTheDocument();
    expect(screen.getByText("v0.1.0")).toHaveClass("sv-version-pill");
    expect(repoInput().value).toBe("/home/me/code");
  });

  it("without config.llm the model section is its heading alone", async () => {
    await openSettings({}, record({ config: {} }));
    const heading = screen.getByText("🤖 Built-in Model Channel & Queue");
    expect(heading.closest("section")!.querySelectorAll("input, button")).toHaveLength(0);
    expect(screen.queryByRole("button", { name: /Run Queue/ })).toBeNull();
    expect(screen.queryByRole("button", { name: "Tidy Loose .md" })).toBeNull();
  });

  it("a vault change puts the saved remote and model settings back, and keeps the typed repository folder", async () => {
    const page = await openSettings();
    fireEvent.change(remoteInput(), { target: { value: "https://unsaved.example/r.git" } });
    fireEvent.change(screen.getByLabelText("Model"), { target: { value: "unsaved-model" } });
    fireEvent.change(repoInput(), { target: { value: "/typed/repo" } });
    const loads = page.bootstrapLoads();
    page.vaultChanged();
    await waitFor(() => expect(page.bootstrapLoads()).toBeGreaterThan(loads));
    await waitFor(() => expect(remoteInput().value).toBe("git@host:me/vault.git"));
    expect((screen.getByLabelText("Model") as HTMLInputElement).value).toBe("qwen2.5:7b");
    expect(repoInput().value).toBe("/typed/repo");

    fireEvent.change(repoInput(), { target: { value: "" } });
    page.vaultChanged();
    await waitFor(() => expect(repoInput().value).toBe("/home/me/code"));
  });

  it("lists each conflict with Keep Local and Use Remote; an item goes once the reload no longer lists it", async () => {
    const page = await openSettings(
      { "POST /api/sync/resolve-conflict": { body: { ok: true } } },
      record({ sync: { remoteUrl: "x", conflicts: ["projects/a/notes/1.md", "journal/x.md"] } }),
    );
    const items = document.querySelectorAll(".sv-review-item.warn");
    expect(Array.from(items, (i) => i.textContent)).toEqual([
      "⚠️ Conflict: projects/a/notes/1.mdKeep LocalUse Remote",
      "⚠️ Conflict: journal/x.mdKeep LocalUse Remote",
    ]);
    page.setBootstrap(record({ sync: { remoteUrl: "x", conflicts: ["journal/x.md"] } }));
    await userEvent.click(within(items[0] as HTMLElement).getByRole("button", { name: "Keep Local" }));
    await waitFor(() => expect(document.querySelectorAll(".sv-review-item.warn")).toHaveLength(1));
    await userEvent.click(button("Use Remote"));
    expect(page.server.calls("POST", "/api/sync/resolve-conflict").map((r) => r.body)).toEqual([
      { path: "projects/a/notes/1.md", resolution: "keep_local" },
      { path: "journal/x.md", resolution: "use_remote" },
    ]);
    expect(notice()).toBe("");
  });
});

describe("settings actions", () => {
  it.each([
    [{ synced: true, reason: "already up to date" }, "Sync complete"],
    [{ synced: false }, "Sync: local only"],
    [{ synced: false, reason: "1 conflict", pushError: "rejected" }, "Sync: 1 conflict"],
    [{ synced: false, reason: "", pushError: "push refused by policy" }, "Sync: push refused by policy"],
  ])("sync answer %j gives the notice %j after a reload", async (answer, text) => {
    const page = await openSettings({ "POST /api/sync/run": { body: answer } });
    const loads = page.bootstrapLoads();
    await userEvent.click(button("Sync Now"));
    await waitFor(() => expect(notice()).toBe(text));
    expect(page.bootstrapLoads()).toBe(loads + 1);
    expect(page.server.calls("POST", "/api/sync/run")[0].body).toBeUndefined();
  });

  it("saves the remote as typed, an empty field included", async () => {
    const page = await openSettings({ "POST /api/sync/remote": { body: { ok: true } } });
    fireEvent.change(remoteInput(), { target: { value: "" } });
    await userEvent.click(button("Save Remote"));
    await waitFor(() => expect(notice()).toBe("Remote saved"));
    expect(page.server.calls("POST", "/api/sync/remote")[0].body).toEqual({ remoteUrl: "" });
  });

  it("saves the whole working copy, unknown members and the masked key included", async () => {
    const page = await openSettings({ "PUT /api/config": { body: { ok: true } } });
    await userEvent.click(screen.getByLabelText(/Allow sending queued note snippets/));
    fireEvent.change(screen.getByLabelText("Base URL"), { target: { value: "https://api.example.com/v1" } });
    expect((screen.getByLabelText("API Key") as HTMLInputElement).type).toBe("password");
    await userEvent.click(button("Save Settings"));
    await waitFor(() => expect(notice()).toBe("LLM settings saved"));
    expect(page.server.calls("PUT", "/api/config")[0].body).toEqual({
      llm: { ...llm, cloudConsent: true, baseUrl: "https://api.example.com/v1" },
    });
  });

  it.each([
    ["Run Queue (2)", "POST /api/queue/run", { processed: 3 }, "Processed 3 tasks"],
    [
      "Tidy Loose .md",
      "POST /api/tidy",
      {
        moved: [
          { from: "a.md", to: "b" },
          { from: "c.md", to: "d" },
        ],
      },
      "Tidied 2 loose .md files",
    ],
    ["Tidy Loose .md", "POST /api/tidy", {}, "Tidied 0 loose .md files"],
  ])("%s calls %s and shows the notice for %j", async (name, route, answer, text) => {
    const page = await openSettings({ [route]: { body: answer } });
    const loads = page.bootstrapLoads();
    await userEvent.click(button(name));
    await waitFor(() => expect(notice()).toBe(text));
    expect(page.bootstrapLoads()).toBe(loads + 1);
  });

  it.each([
    [{ written: ["a", "b"] }, 200, "Connected 2 agent config files"],
    [{}, 200, "Connected 0 agent config files"],
    [{ error: "bad repo", hint: "No such folder /typed" }, 400, "bad repo: No such folder /typed"],
    [{}, 500, "HTTP 500"],
  ])("connect answer %j (%i) gives %j and reloads nothing", async (body, status, text) => {
    const page = await openSettings({ "POST /api/agents/connect": { status, body } });
    fireEvent.change(repoInput(), { target: { value: "/typed" } });
    const loads = page.bootstrapLoads();
    await userEvent.click(button("Connect Selected Repo"));
    await waitFor(() => expect(notice()).toBe(text));
    expect(page.server.calls("POST", "/api/agents/connect")[0].body).toEqual({ repoDir: "/typed", scope: "project" });
    expect(page.bootstrapLoads()).toBe(loads);
  });

  it("a failed call shows the server's error and hint as an error notice, reloads nothing and keeps the unsaved text", async () => {
    const page = await openSettings({ "POST /api/sync/remote": { status: 400, body: { error: "remote refused", hint: "no ext::" } } });
    fireEvent.change(remoteInput(), { target: { value: "ext::sh" } });
    const loads = page.bootstrapLoads();
    await userEvent.click(button("Save Remote"));
    await waitFor(() => expect(notice()).toBe("remote refused: no ext::"));
    expect(noticeTone()).toBe("error");
    expect(page.bootstrapLoads()).toBe(loads);
    expect(remoteInput().value).toBe("ext::sh");
  });

  it("a failed reload after a successful call says that the call worked and the reload did not", async () => {
    const page = await openSettings({ "POST /api/queue/run": { body: { processed: 1, failed: 0 } } });
    page.server.routes["GET /api/bootstrap"] = { status: 500, body: { error: "down" } };
    await userEvent.click(button("Run Queue (2)"));
    await waitFor(() => expect(notice()).toBe("Processed 1 tasks; the page could not be reloaded: down"));
    expect(noticeTone()).toBe("error");
    expect(button("Run Queue (2)")).toBeInTheDocument();
  });
});

describe("honest notices", () => {
  it.each([
    ["Save Remote", "POST /api/sync/remote", 400, { error: "remote refused", hint: "This is not a remote git can reach safely." }],
    ["Save Settings", "PUT /api/config", 400, { error: "invalid baseUrl", hint: "Write the Base URL like http://127.0.0.1:11434/v1." }],
    ["Run Queue (2)", "POST /api/queue/run", 502, { error: "model unreachable", hint: "Could not reach the model server." }],
    ["Sync Now", "POST /api/sync/run", 409, { error: "sync running", hint: "A sync is already running." }],
    ["Tidy Loose .md", "POST /api/tidy", 500, { error: "internal error", hint: "See the server log." }],
  ])("%s replaces the earlier success notice with the server's error and hint", async (name, route, status, body) => {
    const page = await openSettings({ "POST /api/sync/remote": { body: { ok: true } }, [route]: { status, body } });
    if (route !== "POST /api/sync/remote") {
      await userEvent.click(button("Save Remote"));
      await waitFor(() => expect(notice()).toBe("Remote saved"));
    }
    const loads = page.bootstrapLoads();
    await userEvent.click(button(name));
    await waitFor(() => expect(notice()).toBe(`${body.error}: ${body.hint}`));
    expect(noticeTone()).toBe("error");
    expect(page.bootstrapLoads()).toBe(loads);
  });

  it.each([
    [
      "POST /api/queue/run",
      "Run Queue (2)",
      { processed: 2, failed: 1, error: "The model server answered 500." },
      "Processed 2 tasks; 1 failed: The model server answered 500.",
    ],
    [
      "POST /api/agents/connect",
      "Connect Selected Repo",
      { written: ["AGENTS.md"], warnings: [".mcp.json: it is not valid JSON; left as it is"] },
      "Connected 1 agent config files; not written: .mcp.json: it is not valid JSON; left as it is",
    ],
  ])("%s that partly failed says what failed, as an error", async (route, name, body, text) => {
    await openSettings({ [route]: { body } });
    await userEvent.click(button(name));
    await waitFor(() => expect(notice()).toBe(text));
    expect(noticeTone()).toBe("error");
  });

  it("a failed sync is told in plain words, shown on the card until fixed, with git's text behind a toggle", async () => {
    const problem = {
      error: "The remote repository was not found",
      hint: "Check the remote's address and Save Remote again.",
      details: "fatal: '<remote>' does not appear to be a git repository",
    };
    const page = await openSettings({
      "POST /api/sync/run": { body: { synced: false, reason: "could not fetch: x", pushError: "", problem } },
    });
    page.setBootstrap(record({ sync: { remoteUrl: "/srv/none.git", branch: "main", conflicts: [], recentCommits: [], problem } }));
    await userEvent.click(button("Sync Now"));
    await waitFor(() =>
      expect(notice()).toBe("Sync: The remote repository was not found. Check the remote's address and Save Remote again."),
    );
    expect(noticeTone()).toBe("error");
    const card = await screen.findByTestId("sync-problem");
    expect(card).toHaveTextContent("The remote repository was not found");
    const details = card.querySelector("details")!;
    expect(details.open).toBe(false);
    await userEvent.click(within(card).getByText("Git's own words"));
    expect(details.open).toBe(true);
    expect(within(card).getByText(problem.details)).toBeVisible();
  });

  it("the sidebar's sync chip shows the error state while the last sync failed, and the branch again once one succeeds", async () => {
    const problem = { error: "The remote cannot be reached", hint: "Check the network.", details: "Could not resolve host" };
    const page = await openSettings({}, record({ sync: { remoteUrl: "git@h:me/v.git", branch: "main", ahead: 2, behind: 0, problem } }));
    const chip = screen.getByTestId("sync-chip");
    await waitFor(() => expect(chip).toHaveTextContent("⚠ main ↑2 ↓0"));
    expect(chip).toHaveClass("error");
    expect(chip).toHaveAttribute("title", "Last sync failed: The remote cannot be reached");
    page.setBootstrap(record({ sync: { remoteUrl: "git@h:me/v.git", branch: "main", ahead: 0, behind: 0, problem: null } }));
    page.vaultChanged();
    await waitFor(() => expect(chip).toHaveTextContent("⇄ main ↑0 ↓0"));
    expect(chip).not.toHaveClass("error");
    expect(chip).not.toHaveAttribute("title");
  });
});
