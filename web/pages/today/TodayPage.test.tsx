import { act, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useCallback, useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { apiRequest } from "../../foundation/api";
import type { Bootstrap, NoteSummary as ServerNote, TodayData as TodayRecord } from "@sorvanta/contract";
import { requestLines, stubServer } from "../shared/fakeServer";
import { asRecord, type RecordParts } from "../shared/recordParts";
import { TodayPage, type TodayPageProps } from "./TodayPage";

afterEach(() => vi.unstubAllGlobals());

// Records as the cases write them: only the parts each one looks at.
type NoteSummary = RecordParts<ServerNote>;
type TodayData = RecordParts<TodayRecord>;

const agentNote = (id: string, extra: Partial<NoteSummary> = {}): NoteSummary => ({
  id,
  type: "bug",
  project: "alpha",
  title: `Title ${id}`,
  conclusion: `Conclusion ${id}`,
  by: "claude-code",
  ...extra,
});

/** A tiny vault behind the fake server: agent notes, proposals, and what the actions do to them. */
function vaultServer() {
  const state = { notes: [agentNote("n1"), agentNote("n2")], proposals: [{ id: "p1", summary: "Edit x", author: "codex" }] };
  const seen = stubServer(({ method, path }) => {
    if (method === "GET" && path === "/api/today")
      return { body: { date: "2025-03-07", todayAgentNotes: state.notes, proposals: state.proposals } };
    if (method === "GET" && path === "/api/bootstrap") return { body: { projects: ["alpha"], proposals: state.proposals } };
    const note = /^\/api\/notes\/([^/]+)$/.exec(path);
    if (note && (method === "PATCH" || method === "DELETE")) {
      state.notes = state.notes.filter((n) => n.id !== note[1]);
      return { body: { ok: true } };
    }
    const proposal = /^\/api\/proposals\/([^/]+)$/.exec(path);
    if (proposal && method === "POST") {
      state.proposals = state.proposals.filter((p) => p.id !== proposal[1]);
      return { body: { ok: true } };
    }
    return { status: 404, body: { error: "unknown" } };
  });
  return seen;
}

/** Stands in for the shell: keeps both records, logs when each reload starts and lands, draws the badge. */
function ShellStandIn({ events }: { events: string[] }) {
  const [today, setToday] = useState<TodayData | null>(null);
  const [bootstrap, setBootstrap] = useState<Bootstrap | null>(null);
  const loadToday = useCallback(async () => {
    events.push("today:start");
    const record = await apiRequest<TodayData>("/api/today");
    setToday(record);
    events.push("today:done");
  }, [events]);
  const loadBootstrap = useCallback(async () => {
    events.push("bootstrap:start");
    const record = await apiRequest<Bootstrap>("/api/bootstrap");
    setBootstrap(record);
    events.push("bootstrap:done");
  }, [events]);
  const badge = (today?.todayAgentNotes?.length ?? 0) + (bootstrap?.proposals?.length ?? 0);
  return (
    <>
      <button type="button" onClick={() => void Promise.all([loadToday(), loadBootstrap()])}>
        start
      </button>
      <span data-testid="badge">{badge}</span>
      <TodayPage
        locale="en"
        todayData={asRecord<TodayRecord>(today)}
        onOpenNote={() => {}}
        openDocument={() => {}}
        onNotify={() => {}}
        loadToday={loadToday}
        loadBootstrap={loadBootstrap}
      />
    </>
  );
}

async function startShell() {
  const events: string[] = [];
  const seen = vaultServer();
  const user = userEvent.setup();
  render(<ShellStandIn events={events} />);
  await user.click(screen.getByText("start"));
  await screen.findByText("Title n1");
  expect(screen.getByTestId("badge")).toHaveTextContent("3");
  seen.length = 0;
  events.length = 0;
  return { events, seen, user };
}

describe("Today badge after review actions", () => {
  it("Keep marks the note reviewed, reloads Today only, and the badge drops", async () => {
    const { events, seen, user } = await startShell();
    await user.click(screen.getByTestId("keep-n1"));
    await vi.waitFor(() => expect(screen.getByTestId("badge")).toHaveTextContent("2"));
    expect(seen[0]).toEqual({ method: "PATCH", path: "/api/notes/n1", body: { reviewed: true } });
    expect(requestLines(seen)).toEqual(["PATCH /api/notes/n1", "GET /api/today"]);
    expect(events).toEqual(["today:start", "today:done"]);
    expect(screen.queryByText("Title n1")).not.toBeInTheDocument();
  });

  it.each(["approve", "reject"] as const)("deciding a proposal (%s) reloads Today, then, once it landed, the bootstrap", async (action) => {
    const { events, seen, user } = await startShell();
    await user.click(screen.getByRole("button", { name: action === "approve" ? "Approve" : "Reject" }));
    await vi.waitFor(() => expect(events).toContain("bootstrap:done"));
    expect(seen[0]).toEqual({ method: "POST", path: "/api/proposals/p1", body: { action } });
    expect(events).toEqual(["today:start", "today:done", "bootstrap:start", "bootstrap:done"]);
    expect(screen.getByTestId("badge")).toHaveTextContent("2");
    expect(screen.queryByText("Pending Confirmations")).not.toBeInTheDocument();
  });
});

function recordingProps(log: string[], today: TodayData | null = null): TodayPageProps {
  const step = (name: string) => async () => {
    log.push(`${name}:start`);
    await Promise.resolve();
    log.push(`${name}:done`);
  };
  return {
    locale: "en",
    todayData: asRecord<TodayRecord>(today),
    onOpenNote: (id) => log.push(`open:${id}`),
    openDocument: (path) => log.push(`doc:${path}`),
    onNotify: (message) => log.push(`notify:${message}`),
    loadToday: step("today"),
    loadBootstrap: step("bootstrap"),
  };
}

const fullDay: TodayData = {
  date: "2025-03-07",
  journals: [
    {
      time: "09:15",
      symbol: "🐞",
      project: "alpha",
      text: "odd line & text",
      author: "human",
      date: "2025-03-07",
      raw: "- 09:15 🐞 [alpha] odd line & text",
    },
  ],
  todayAgentNotes: [agentNote("n1")],
  archiveCandidates: [{ project: "old-proj", inactiveDays: 75 }],
  docFreshness: [{ docPath: "projects/alpha/_index.md", reason: "code moved", dirtyCodeTouch: true, possiblyStale: false }],
};

describe("Today actions: calls and reload order", () => {
  it.each([
    {
      name: "delete a journal line sends its date and raw as received",
      click: () => screen.getByTitle("Delete"),
      request: { method: "DELETE", path: "/api/journal", body: { date: "2025-03-07", raw: "- 09:15 🐞 [alpha] odd line & text" } },
      after: ["today:start", "today:done", "notify:Deleted the journal line"],
    },
    {
      name: "compress reloads Today, then shows the notice",
      click: () => screen.getByRole("button", { name: "Compress" }),
      request: { method: "POST", path: "/api/notes/n1/compress", body: undefined },
      after: ["today:start", "today:done", "notify:Compressed"],
    },
    {
      name: "delete an agent note",
      click: () => within(screen.getByTestId("agent-review-list")).getByRole("button", { name: "Delete" }),
      request: { method: "DELETE", path: "/api/notes/n1", body: undefined },
      after: ["today:start", "today:done", "notify:Moved the note to the trash"],
    },
    {
      name: "archive reloads the bootstrap before Today",
      click: () => screen.getByRole("button", { name: "Archive" }),
      request: { method: "POST", path: "/api/projects/old-proj/archive", body: undefined },
      after: ["bootstrap:start", "bootstrap:done", "today:start", "today:done"],
    },
    {
      name: "confirm fresh sends the document path",
      click: () => screen.getByRole("button", { name: "Confirm Fresh" }),
      request: { method: "POST", path: "/api/docs/confirm-fresh", body: { path: "projects/alpha/_index.md" } },
      after: ["today:start", "today:done"],
    },
  ])("$name", async ({ click, request, after }) => {
    const seen = stubServer(() => ({ body: { ok: true } }));
    const log: string[] = [];
    render(<TodayPage {...recordingProps(log, fullDay)} />);
    await userEvent.click(click());
    await vi.waitFor(() => expect(log).toEqual(after));
    expect(seen).toEqual([request]);
  });

  it("a failed call reloads nothing and shows nothing", async () => {
    const seen = stubServer(() => ({ status: 500, body: { error: "boom" } }));
    const log: string[] = [];
    render(<TodayPage {...recordingProps(log, fullDay)} />);
    await userEvent.click(screen.getByRole("button", { name: "Compress" }));
    await vi.waitFor(() => expect(seen).toHaveLength(1));
    await act(async () => {});
    expect(log).toEqual([]);
  });

  it("a failed reload skips the later steps", async () => {
    stubServer(() => ({ body: { ok: true } }));
    const log: string[] = [];
    const props = recordingProps(log, fullDay);
    props.loadToday = async () => {
      log.push("today:failed");
      throw new Error("gone");
    };
    render(<TodayPage {...props} />);
    await userEvent.click(screen.getByRole("button", { name: "Compress" }));
    await vi.waitFor(() => expect(log).toEqual(["today:failed"]));
    await act(async () => {});
    expect(log).toEqual(["today:failed"]);
  });

  it("ids and project names are sent as one path segment", async () => {
    const seen = stubServer(() => ({ body: {} }));
    const odd: TodayData = { todayAgentNotes: [agentNote("../bootstrap")], archiveCandidates: [{ project: "a/b", inactiveDays: 61 }] };
    render(<TodayPage {...recordingProps([], odd)} />);
    await userEvent.click(screen.getByTestId("keep-../bootstrap"));
    await userEvent.click(screen.getByRole("button", { name: "Archive" }));
    await vi.waitFor(() => expect(seen).toHaveLength(2));
    expect(requestLines(seen)).toEqual(["PATCH /api/notes/..%2Fbootstrap", "POST /api/projects/a%2Fb/archive"]);
  });
});

describe("Today cards", () => {
  const recent = (n: number): NoteSummary[] =>
    Array.from({ length: n }, (_, i) => agentNote(`r${i + 1}`, { type: i === 0 ? "mystery" : "idea", title: `Recent ${i + 1}` }));

  it("the highlights list archive candidates, then doubtful documents, then six of seven recent notes", () => {
    const today: TodayData = {
      archiveCandidates: [{ project: "sleepy", inactiveDays: 75 }],
      docFreshness: [
        { docPath: "fresh.md", reason: "fine", dirtyCodeTouch: false, possiblyStale: false },
        { docPath: "touched.md", reason: "code changed", dirtyCodeTouch: true, possiblyStale: false },
        { docPath: "old.md", reason: "old", dirtyCodeTouch: false, possiblyStale: true },
      ],
      weekly: { recentNotes: recent(7) },
    };
    const { container } = render(<TodayPage {...recordingProps([], today)} />);
    const card = screen.getByText(/7-Day Highlights/).closest("section") as HTMLElement;
    const text = card.textContent ?? "";
    expect(text).toContain("📦 sleepy: Inactive ≥60d — Archive? (75d)");
    expect(text).not.toContain("fresh.md");
    for (const title of ["Recent 1", "Recent 6"]) expect(text).toContain(title);
    expect(text).not.toContain("Recent 7");
    const order = ["sleepy", "touched.md", "old.md", "Recent 1"].map((s) => text.indexOf(s));
    expect(order).toEqual([...order].sort((a, b) => a - b));
    expect(container.querySelectorAll(".sv-review-item.warn")).toHaveLength(2);
    // An unknown type shows no symbol among the recent notes.
    expect(screen.getByText("Recent 1").parentElement?.textContent).toBe(" Recent 1 — Conclusion r1");
    expect(screen.getByText("Recent 2").parentElement?.textContent).toBe("💡 Recent 2 — Conclusion r2");
  });

  it("agent notes show the type symbol, or · for an unknown type, and open on click", async () => {
    const log: string[] = [];
    render(<TodayPage {...recordingProps(log, { todayAgentNotes: [agentNote("a"), agentNote("b", { type: "mystery" })] })} />);
    const list = screen.getByTestId("agent-review-list");
    expect(list.textContent).toContain("🐞 alpha/bug");
    expect(list.textContent).toContain("· alpha/mystery");
    await userEvent.click(screen.getByText("Title b"));
    expect(log).toEqual(["open:b"]);
  });

  it("journal rows: author tag only for agents, link chip opens the note, mind-map link opens the day's file", async () => {
    const log: string[] = [];
    const today: TodayData = {
      date: "2025-03-07",
      journals: [
        { time: "08:00", symbol: "·", project: "inbox", text: "mine", author: "human", date: "2025-03-07", raw: "r1" },
        {
          time: "09:00",
          symbol: "·",
          project: "alpha",
          text: "theirs",
          link: "20250307-a1b2c3",
          author: "codex",
          date: "2025-03-07",
          raw: "r2",
        },
      ],
    };
    render(<TodayPage {...recordingProps(log, today)} />);
    const rows = screen.getByTestId("today-journal-list").querySelectorAll(".sv-journal-row");
    expect(rows[0].querySelector(".sv-author-tag")).toBeNull();
    expect(rows[1].querySelector(".sv-author-tag")).toHaveTextContent("codex");
    expect(screen.getByText("Today's Journal · 2025-03-07")).toBeInTheDocument();
    await userEvent.click(screen.getByText("[[20250307-a1b2c3]]"));
    await userEvent.click(screen.getByText("Mind Map →"));
    expect(log).toEqual(["open:20250307-a1b2c3", "doc:journal/2025/2025-03-07.md"]);
  });

  it.each([
    {
      locale: "en" as const,
      lines: ["Today's Journal · ", "No entries yet today. Press ⌥Space or type above.", "No unreviewed agent notes today.", "All clear!"],
    },
    {
      locale: "zh" as const,
      lines: ["今日日志 · ", "No entries yet today. Press ⌥Space or type above.", "今日暂无待审阅的 Agent 笔记。", "All clear!"],
    },
  ])("without a record the $locale page shows its empty states and no mind-map link", ({ locale, lines }) => {
    render(<TodayPage {...recordingProps([], null)} locale={locale} />);
    for (const line of lines) expect(screen.getByText(line, { normalizer: (s) => s })).toBeInTheDocument();
    expect(screen.queryByText(/→/)).not.toBeInTheDocument();
  });

  it("open to-dos list project, title and conclusion and open on click", async () => {
    const log: string[] = [];
    render(<TodayPage {...recordingProps(log, { weekly: { openTodos: [agentNote("t1", { type: "todo", project: "beta" })] } })} />);
    expect(screen.getByText("Title t1").parentElement?.textContent).toBe("[beta] Title t1 — Conclusion t1");
    await userEvent.click(screen.getByText("Title t1"));
    expect(log).toEqual(["open:t1"]);
    expect(screen.queryByText("All clear!")).not.toBeInTheDocument();
  });
});
