import { act, configure, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { requestLines, stubServer, type FakeAnswer, type SeenRequest } from "../shared/fakeServer";
import { TeamView } from "./TeamView";

afterEach(() => vi.unstubAllGlobals());
// Several loads and typing per test: give a busy machine room before calling a wait a failure.
configure({ asyncUtilTimeout: 5000 });
vi.setConfig({ testTimeout: 20_000 });

const MASK = "••••••••";

const info = (role = "owner") => ({
  me: { email: "ada@example.com", role },
  seats: {
    orgName: "Acme",
    usedSeats: 2,
    maxSeats: 5,
    members: [
      { id: 1, name: "Ada", email: "ada@example.com", role: "owner", active: true },
      { id: 2, name: "Bo", email: "bo@example.com", role: "viewer", active: false },
    ],
  },
});

const feed = {
  todayJournals: [{ time: "09:30", project: "shared", text: "ship the WAL change", author: "Ada" }],
  notes: [{ id: "20261213-a1b2c3", project: "shared", title: "Use WAL", conclusion: "safer under kill", by: "human" }],
};

interface HubOptions {
  saved?: { serverUrl: string; token: string };
  role?: string;
  /** Answers for proxy calls by endpoint, before the default ones. */
  proxy?: (body: Record<string, unknown>) => FakeAnswer | undefined;
  putConfig?: FakeAnswer;
}

function hubServer(options: HubOptions = {}) {
  let saved = options.saved ?? { serverUrl: "", token: "" };
  return stubServer((request: SeenRequest) => {
    if (request.path === "/api/team/config" && request.method === "GET") return { body: { config: saved } };
    if (request.path === "/api/team/config" && request.method === "PUT") {
      if (options.putConfig) return options.putConfig;
      const body = request.body as { serverUrl: string; token: string };
      saved = { serverUrl: body.serverUrl, token: body.token ? MASK : "" };
      return { body: { ok: true, config: saved } };
    }
    if (request.path === "/api/team/proxy") {
      const body = request.body as Record<string, unknown>;
      const special = options.proxy?.(body);
      if (special) return special;
      if (body.endpoint === "/team/info") return { body: info(options.role) };
      if (body.endpoint === "/team/feed") return { body: feed };
      if (body.endpoint === "/team/journal") return { status: 201, body: { ok: true } };
      if (body.endpoint === "/team/members") return { status: 201, body: { ok: true, token: "svt_newMemberToken" } };
    }
    return { status: 404, body: { error: "unknown" } };
  });
}

/** The fetch the last hubServer installed, to wrap. */
const hubFetch = () => globalThis.fetch.bind(globalThis) as (input: RequestInfo | URL, init?: RequestInit) => Promise<unknown>;

const connected = { serverUrl: "http://192.168.1.20:4380", token: MASK };
const proxyBodies = (seen: SeenRequest[]) => seen.filter((r) => r.path === "/api/team/proxy").map((r) => r.body);

async function renderPage(locale: "en" | "zh" = "en") {
  const onNotify = vi.fn();
  render(<TeamView locale={locale} onNotify={onNotify} />);
  return { onNotify, user: userEvent.setup() };
}

describe("TeamView loading", () => {
  it("without a saved configuration keeps the fields empty, calls no hub and shows only the connection", async () => {
    const seen = hubServer();
    await renderPage();
    await waitFor(() => expect(seen).toHaveLength(1));
    expect(requestLines(seen)).toEqual(["GET /api/team/config"]);
    expect(screen.getByTestId("team-url-input")).toHaveValue("");
    expect(screen.getByTestId("team-token-input")).toHaveValue("");
    expect(screen.getByTestId("team-token-input")).toHaveAttribute("placeholder", "Member Token (svt_…)");
    expect(screen.queryByTestId("team-summary")).toBeNull();
    expect(screen.queryByTestId("team-log-input")).toBeNull();
  });

  it("with a saved address but no token fills the address and calls no hub", async () => {
    const seen = hubServer({ saved: { serverUrl: "http://hub.local:4380", token: "" } });
    await renderPage();
    await waitFor(() => expect(screen.getByTestId("team-url-input")).toHaveValue("http://hub.local:4380"));
    expect(proxyBodies(seen)).toEqual([]);
    expect(screen.queryByTestId("team-summary")).toBeNull();
  });

  it("with both saved asks for info and feed together and shows summary, feed and members", async () => {
    const seen = hubServer({ saved: connected });
    await renderPage();
    const summary = await screen.findByTestId("team-summary");
    expect(summary).toHaveTextContent(
      "Org: Acme · Me: ada@example.com (owner) · Active Write Seats: 2 / 5 · Git Smart HTTP: http://192.168.1.20:4380/git",
    );
    expect(within(summary).getByText("Acme").tagName).toBe("B");
    expect(within(summary).getByText("2 / 5").tagName).toBe("B");
    expect(proxyBodies(seen)).toEqual([
      { endpoint: "/team/info", serverUrl: connected.serverUrl, token: MASK },
      { endpoint: "/team/feed", serverUrl: connected.serverUrl, token: MASK },
    ]);
    expect(screen.getByTestId("team-token-input")).toHaveValue(MASK);
    expect(screen.getByText("ship the WAL change").closest(".sv-journal-row")).toHaveTextContent("09:30[shared]ship the WAL changeAda");
    expect(screen.getByText("[shared] Use WAL").closest(".sv-note-row")).toHaveTextContent("[shared] Use WAL— safer under killhuman");
    expect(screen.getByText("bo@example.com").closest(".sv-journal-row")).toHaveTextContent("Bobo@example.comviewer · inactive");
    expect(screen.getByText("owner · active")).toBeInTheDocument();
  });

  it("updates the git address at once while the address is edited", async () => {
    hubServer({ saved: connected });
    const { user } = await renderPage();
    await screen.findByTestId("team-summary");
    const input = screen.getByTestId("team-url-input");
    await user.clear(input);
    await user.type(input, "http://other:4380");
    expect(screen.getByTestId("team-summary")).toHaveTextContent("Git Smart HTTP: http://other:4380/git");
  });

  it.each([
    ["owner", true],
    ["admin", true],
    ["member", false],
    ["viewer", false],
  ])("shows the invite form to %s: %s", async (role, shown) => {
    hubServer({ saved: connected, role });
    await renderPage();
    await screen.findByTestId("team-summary");
    expect(screen.queryByTestId("team-invite-form") !== null).toBe(shown);
  });

  it("needs both answers before showing either, and tells the hub's message", async () => {
    hubServer({
      saved: connected,
      proxy: (b) =>
        b.endpoint === "/team/feed" ? { status: 401, body: { error: "unknown token", hint: "Ask for a new token." } } : undefined,
    });
    const { onNotify } = await renderPage();
    await waitFor(() => expect(onNotify).toHaveBeenCalledWith("unknown token: Ask for a new token.", { tone: "error" }));
    expect(screen.queryByTestId("team-summary")).toBeNull();
  });

  it("falls back to its own text for a failure without a message", async () => {
    stubServer(() => {
      throw new Error("");
    });
    const { onNotify } = await renderPage();
    await waitFor(() => expect(onNotify).toHaveBeenCalledWith("Team hub connection error", { tone: "error" }));
  });

  it("shows the Chinese headings in zh", async () => {
    hubServer({ saved: connected });
    await renderPage("zh");
    await screen.findByTestId("team-summary");
    expect(screen.getByText("🏢 V3 团队共享笔记库（内网自托管 · 按席位授权）")).toBeInTheDocument();
    expect(screen.getByText("👥 团队共享动态与速记")).toBeInTheDocument();
    expect(screen.getByText("🪑 成员与席位管理")).toBeInTheDocument();
    expect(screen.getByTestId("team-connect-btn")).toHaveTextContent("连接团队库");
  });
});

describe("TeamView actions", () => {
  it("Connect saves the typed texts, loads with them, then says so", async () => {
    const seen = hubServer();
    const { user, onNotify } = await renderPage();
    await waitFor(() => expect(seen).toHaveLength(1));
    await user.type(screen.getByTestId("team-url-input"), "http://hub.local:4380");
    await user.type(screen.getByTestId("team-token-input"), "svt_typed");
    await user.click(screen.getByTestId("team-connect-btn"));
    await screen.findByTestId("team-summary");
    await waitFor(() => expect(onNotify).toHaveBeenCalledWith("Connected to Team Hub"));
    expect(requestLines(seen)).toEqual([
      "GET /api/team/config",
      "PUT /api/team/config",
      "GET /api/team/config",
      "POST /api/team/proxy",
      "POST /api/team/proxy",
    ]);
    expect(seen[1].body).toEqual({ serverUrl: "http://hub.local:4380", token: "svt_typed" });
    expect(proxyBodies(seen)[0]).toEqual({ endpoint: "/team/info", serverUrl: "http://hub.local:4380", token: "svt_typed" });
  });

  it("Connect does nothing more, and shows the server's error and hint, when saving fails", async () => {
    const seen = hubServer({ putConfig: { status: 400, body: { error: "invalid hub address", hint: "bad" } } });
    const { user, onNotify } = await renderPage();
    await waitFor(() => expect(seen).toHaveLength(1));
    await user.type(screen.getByTestId("team-url-input"), "ftp://x");
    await user.click(screen.getByTestId("team-connect-btn"));
    await waitFor(() => expect(onNotify).toHaveBeenCalledWith("invalid hub address: bad", { tone: "error" }));
    expect(onNotify).toHaveBeenCalledTimes(1);
    expect(requestLines(seen)).toEqual(["GET /api/team/config", "PUT /api/team/config"]);
  });

  it("posts trimmed text to the shared project, empties the field and reloads; a blank post sends nothing", async () => {
    const seen = hubServer({ saved: connected });
    const { user, onNotify } = await renderPage();
    await screen.findByTestId("team-summary");
    const input = screen.getByTestId("team-log-input");
    await user.type(input, "   ");
    await user.click(screen.getByTestId("team-log-submit"));
    expect(proxyBodies(seen)).toHaveLength(2);

    await user.clear(input);
    await user.type(input, "  decided on WAL  {Enter}");
    await waitFor(() => expect(proxyBodies(seen)).toHaveLength(5));
    expect(proxyBodies(seen)[2]).toEqual({
      endpoint: "/team/journal",
      method: "POST",
      payload: { text: "decided on WAL", project: "shared" },
    });
    expect(
      proxyBodies(seen)
        .slice(3)
        .map((b) => (b as { endpoint: string }).endpoint),
    ).toEqual(["/team/info", "/team/feed"]);
    expect(input).toHaveValue("");
    expect(onNotify).not.toHaveBeenCalled();
  });

  it("keeps the post text and tells why when the post fails", async () => {
    hubServer({
      saved: connected,
      proxy: (b) =>
        b.endpoint === "/team/journal" ? { status: 403, body: { error: "role refused", hint: "Viewers cannot post." } } : undefined,
    });
    const { user, onNotify } = await renderPage();
    await screen.findByTestId("team-summary");
    await user.type(screen.getByTestId("team-log-input"), "hello{Enter}");
    await waitFor(() => expect(onNotify).toHaveBeenCalledWith("role refused: Viewers cannot post.", { tone: "error" }));
    expect(screen.getByTestId("team-log-input")).toHaveValue("hello");
  });

  it("invites as typed, resets the form, reloads and shows the issued token only in the notice", async () => {
    const seen = hubServer({ saved: connected });
    const { user, onNotify } = await renderPage();
    await screen.findByTestId("team-summary");
    const form = screen.getByTestId("team-invite-form");
    await user.type(within(form).getByPlaceholderText("Name"), "Cy");
    await user.type(within(form).getByPlaceholderText("alice@example.com"), "not-checked-here");
    await user.selectOptions(within(form).getByRole("combobox"), "viewer");
    await user.click(within(form).getByRole("button", { name: "Invite" }));
    await waitFor(() => expect(onNotify).toHaveBeenCalledWith("Issued token: svt_newMemberToken"));
    expect(proxyBodies(seen)[2]).toEqual({
      endpoint: "/team/members",
      method: "POST",
      payload: { name: "Cy", email: "not-checked-here", role: "viewer" },
    });
    expect(proxyBodies(seen)).toHaveLength(5);
    expect(within(form).getByPlaceholderText("Name")).toHaveValue("");
    expect(within(form).getByRole("combobox")).toHaveValue("member");
    expect(screen.queryByText(/svt_newMemberToken/)).toBeNull();
  });

  it("cannot send an invitation without a name or an e-mail", async () => {
    const seen = hubServer({ saved: connected });
    const { user } = await renderPage();
    await screen.findByTestId("team-summary");
    const form = screen.getByTestId("team-invite-form");
    expect(within(form).getByPlaceholderText("Name")).toBeRequired();
    expect(within(form).getByPlaceholderText("alice@example.com")).toBeRequired();
    await user.type(within(form).getByPlaceholderText("Name"), "Only a name");
    await user.click(within(form).getByRole("button", { name: "Invite" }));
    expect(proxyBodies(seen)).toHaveLength(2);
  });

  it("keeps the form and the last hub info when an invitation fails", async () => {
    hubServer({
      saved: connected,
      proxy: (b) =>
        b.endpoint === "/team/members" ? { status: 409, body: { error: "no free seat", hint: "All 5 write seats are taken." } } : undefined,
    });
    const { user, onNotify } = await renderPage();
    await screen.findByTestId("team-summary");
    const form = screen.getByTestId("team-invite-form");
    await user.type(within(form).getByPlaceholderText("Name"), "Di");
    await user.type(within(form).getByPlaceholderText("alice@example.com"), "di@example.com");
    await user.click(within(form).getByRole("button", { name: "Invite" }));
    await waitFor(() => expect(onNotify).toHaveBeenCalledWith("no free seat: All 5 write seats are taken.", { tone: "error" }));
    expect(within(form).getByPlaceholderText("Name")).toHaveValue("Di");
    expect(screen.getByTestId("team-summary")).toBeInTheDocument();
  });

  it("keeps the last hub info on screen when a reload fails", async () => {
    let failFeed = false;
    hubServer({
      saved: connected,
      proxy: (b) =>
        failFeed && b.endpoint === "/team/feed" ? { status: 502, body: { error: "hub unreachable", hint: "The hub is down." } } : undefined,
    });
    const { user, onNotify } = await renderPage();
    await screen.findByTestId("team-summary");
    failFeed = true;
    await user.type(screen.getByTestId("team-log-input"), "still here{Enter}");
    await waitFor(() => expect(onNotify).toHaveBeenCalledWith("hub unreachable: The hub is down.", { tone: "error" }));
    expect(screen.getByTestId("team-summary")).toBeInTheDocument();
    expect(screen.getByText("ship the WAL change")).toBeInTheDocument();
  });
});

describe("TeamView says connected only when the hub answered", () => {
  it.each([
    ["both fields empty", "", ""],
    ["an address without a token", "http://127.0.0.1:9", ""],
  ])("with %s it says what is missing, and never Connected", async (_name, address, token) => {
    const seen = hubServer();
    const { user, onNotify } = await renderPage();
    await waitFor(() => expect(seen).toHaveLength(1));
    if (address) await user.type(screen.getByTestId("team-url-input"), address);
    if (token) await user.type(screen.getByTestId("team-token-input"), token);
    await user.click(screen.getByTestId("team-connect-btn"));
    await waitFor(() =>
      expect(onNotify).toHaveBeenCalledWith(expect.stringMatching(/^Not connected: enter the team hub's address and your member token/), {
        tone: "error",
      }),
    );
    expect(onNotify).not.toHaveBeenCalledWith("Connected to Team Hub");
    expect(proxyBodies(seen)).toEqual([]);
    expect(screen.queryByTestId("team-summary")).toBeNull();
  });

  it("with a hub that cannot be reached it shows why, and never Connected", async () => {
    hubServer({
      proxy: () => ({ status: 502, body: { error: "hub unreachable", hint: "The team hub at http://127.0.0.1:9 cannot be reached." } }),
    });
    const { user, onNotify } = await renderPage();
    await user.type(screen.getByTestId("team-url-input"), "http://127.0.0.1:9");
    await user.type(screen.getByTestId("team-token-input"), "svt_x");
    await user.click(screen.getByTestId("team-connect-btn"));
    await waitFor(() => expect(onNotify).toHaveBeenCalledWith(expect.stringMatching(/^hub unreachable: /), { tone: "error" }));
    expect(onNotify).not.toHaveBeenCalledWith("Connected to Team Hub");
  });

  it("a new address clears the saved token from its field, so Connect asks for the token instead of sending the saved one", async () => {
    const seen = hubServer({ saved: connected });
    const { user, onNotify } = await renderPage();
    await screen.findByTestId("team-summary");
    const url = screen.getByTestId("team-url-input");
    await user.clear(url);
    await user.type(url, "http://other.local:4380");
    expect(screen.getByTestId("team-token-input")).toHaveValue("");
    const before = proxyBodies(seen).length;
    await user.click(screen.getByTestId("team-connect-btn"));
    await waitFor(() => expect(onNotify).toHaveBeenCalledWith(expect.stringMatching(/^Not connected/), { tone: "error" }));
    expect(proxyBodies(seen).slice(before)).toEqual([]);
  });
});

describe("TeamView drops answers of superseded loads", () => {
  it("an older load answering after a newer one changes nothing", async () => {
    hubServer({ saved: connected });
    // The mount's info call answers only when released, and after Connect's load has answered.
    const answer = hubFetch();
    let release: () => void = () => {};
    const released = new Promise<void>((resolve) => (release = resolve));
    let oldAnswerRead = false;
    let infoCalls = 0;
    vi.stubGlobal("fetch", (input: RequestInfo | URL, init?: RequestInit) => {
      const isInfo = String(input) === "/api/team/proxy" && String(init?.body).includes('"/team/info"');
      if (!isInfo || ++infoCalls > 1) return answer(input, init);
      const old = JSON.stringify({ ...info(), seats: { ...info().seats, orgName: "Old Org" } });
      return Promise.resolve({
        status: 200,
        text: async () => {
          await released;
          oldAnswerRead = true;
          return old;
        },
      });
    });
    const { user } = await renderPage();
    await waitFor(() => expect(infoCalls).toBe(1));
    await user.type(screen.getByTestId("team-token-input"), "{Backspace>8}svt_new");
    await user.click(screen.getByTestId("team-connect-btn"));
    await waitFor(() => expect(screen.getByTestId("team-summary")).toHaveTextContent("Org: Acme"));
    release();
    await waitFor(() => expect(oldAnswerRead).toBe(true));
    // What is left of the old load is a few promise steps; let them all run.
    await act(async () => {
      for (let step = 0; step < 20; step++) await Promise.resolve();
    });
    expect(screen.getByTestId("team-summary")).toHaveTextContent("Org: Acme");
  });
});
