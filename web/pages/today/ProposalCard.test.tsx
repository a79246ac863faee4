import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import type { ProposalDetail, ProposalSummary, TodayData } from "@sorvanta/contract";
import { afterEach, describe, expect, it, vi } from "vitest";
import { requestLines, stubServer, type FakeAnswer, type SeenRequest } from "../shared/fakeServer";
import type { NoticeOptions } from "../../foundation/useNotice";
import { TodayPage, type TodayPageProps } from "./TodayPage";

afterEach(() => vi.unstubAllGlobals());
// Rendering diffs in jsdom is slow on a busy machine; the waits inside are for events, not time.
vi.setConfig({ testTimeout: 20_000 });

const proposal = (id: string, extra: Partial<ProposalSummary> = {}): ProposalSummary => ({
  id,
  summary: `Edit projects/alpha/${id}.md: tidy`,
  author: "codex",
  kind: "edit",
  path: `projects/alpha/${id}.md`,
  reason: "tidy",
  created: "2025-03-07T09:00:00+00:00",
  ...extra,
});

const detailOf = (p: ProposalSummary, current: string | null, proposed: string | null, stale = false): ProposalDetail => ({
  ...p,
  current,
  proposed,
  stale,
});

const lines = (n: number, from = 1) => Array.from({ length: n }, (_, i) => `line ${from + i}\n`).join("");

/** The page with its calls logged in order: reloads, notices (with their options) and opened documents. */
function page(proposals: ProposalSummary[], handler: (request: SeenRequest) => FakeAnswer) {
  const log: string[] = [];
  const notices: unknown[][] = [];
  const seen = stubServer(handler);
  const props: TodayPageProps = {
    locale: "en",
    todayData: { proposals } as unknown as TodayData,
    onOpenNote: () => {},
    openDocument: (path) => log.push(`doc:${path}`),
    onNotify: (...args: unknown[]) => {
      notices.push(args);
      log.push("notify");
    },
    loadToday: async () => log.push("today"),
    loadBootstrap: async () => log.push("bootstrap"),
  };
  render(<TodayPage {...props} />);
  return { log, notices, seen, user: userEvent.setup() };
}

const card = (id: string) => screen.getByTestId(`proposal-${id}`);

describe("a proposal card shows what approving would change", () => {
  it("opens to a line diff with context, folds long unchanged runs, and opens a fold in place", async () => {
    const p = proposal("p20250307-aaaaaa");
    const current = lines(30);
    const proposed = current.replace("line 15\n", "line fifteen\n");
    const { seen, user } = page([p], () => ({ body: detailOf(p, current, proposed) }));
    expect(within(card(p.id)).queryByTestId("proposal-diff")).toBeNull();
    await user.click(within(card(p.id)).getByRole("button", { name: "Show changes" }));
    const diff = await within(card(p.id)).findByTestId("proposal-diff");
    expect(requestLines(seen)).toEqual([`GET /api/proposals/${p.id}`]);
    expect([...diff.querySelectorAll(".sv-diff-line.del")].map((e) => e.textContent)).toEqual(["15−line 15"]);
    expect([...diff.querySelectorAll(".sv-diff-line.add")].map((e) => e.textContent)).toEqual(["15+line fifteen"]);
    expect(diff.querySelectorAll(".sv-diff-line.same")).toHaveLength(6);
    expect([...diff.querySelectorAll(".sv-diff-fold")].map((e) => e.textContent)).toEqual(["⋯ 11 unchanged lines", "⋯ 12 unchanged lines"]);
    await user.click(within(diff).getByText("⋯ 11 unchanged lines"));
    expect(diff.querySelectorAll(".sv-diff-line.same")).toHaveLength(17);
    await user.click(within(card(p.id)).getByRole("button", { name: "Hide changes" }));
    expect(within(card(p.id)).queryByTestId("proposal-diff")).toBeNull();
  });

  it.each([
    {
      name: "a deletion shows the text that would go",
      kind: "delete" as const,
      current: "# Plan\nkeep it\n",
      proposed: null,
      note: /moves this document to the trash/,
      marks: "del",
    },
    {
      name: "an edit that creates a document shows its text as added",
      kind: "edit" as const,
      current: null,
      proposed: "# New\n",
      note: /creates this document/,
      marks: "add",
    },
  ])("$name", async ({ kind, current, proposed, note, marks }) => {
    const p = proposal("p20250307-bbbbbb", { kind });
    const { user } = page([p], () => ({ body: detailOf(p, current, proposed) }));
    await user.click(screen.getByRole("button", { name: "Show changes" }));
    const diff = await screen.findByTestId("proposal-diff");
    expect(within(card(p.id)).getByText(note)).toBeInTheDocument();
    const text = (current ?? proposed)!.trimEnd().split("\n");
    expect([...diff.querySelectorAll(`.sv-diff-line.${marks}`)].map((e) => e.querySelector(".sv-diff-text")?.textContent)).toEqual(text);
    expect(diff.querySelectorAll(".sv-diff-line")).toHaveLength(text.length);
  });

  it("says so when the document changed since the proposal, before any approval", async () => {
    const p = proposal("p20250307-dddddd");
    const { user } = page([p], () => ({ body: detailOf(p, "# theirs\n", "# agent\n", true) }));
    await user.click(screen.getByRole("button", { name: "Show changes" }));
    expect(await screen.findByRole("alert")).toHaveTextContent(/changed after the proposal was made/);
  });
});

describe("deciding proposals", () => {
  const conflict: FakeAnswer = {
    status: 409,
    body: {
      error: "document changed",
      hint: "projects/alpha/x.md changed after the proposal was made; reject it and ask the agent to propose again.",
    },
  };

  it("an approval reloads, then tells what it changed with Undo, and links to the document; Undo sends the record back", async () => {
    const p = proposal("p20250307-eeeeee");
    const undo = {
      action: `Approved: ${p.summary}`,
      files: [{ path: p.path, before: { kind: "none" }, beforeHash: null, afterHash: "a".repeat(64) }],
    };
    const { log, notices, seen, user } = page([p], ({ path }) =>
      path === "/api/undo"
        ? { body: { ok: true, restored: [p.path] } }
        : { body: { ok: true, applied: true, path: p.path, kind: "edit", undo } },
    );
    await user.click(screen.getByRole("button", { name: "Approve" }));
    await vi.waitFor(() => expect(log).toEqual(["today", "bootstrap", "notify"]));
    const [text, options] = notices[0] as [string, NoticeOptions];
    expect([text, options.action?.label, options.tone]).toEqual([`Applied the change to ${p.path}`, "Undo", undefined]);
    await user.click(screen.getByRole("button", { name: `Open ${p.path} →` }));
    expect(log.at(-1)).toBe(`doc:${p.path}`);

    await options.action!.run();
    await vi.waitFor(() => expect(notices.at(-1)).toEqual(["Undone"]));
    expect(seen.at(-1)).toEqual({ method: "POST", path: "/api/undo", body: { undo } });
    expect(log.slice(-4)).toEqual(["doc:" + p.path, "today", "bootstrap", "notify"]);
  });

  it("an approval refused because the document changed shows the server's error and hint, reloads nothing, and the card says why", async () => {
    const p = proposal("p20250307-ffffff");
    const { log, notices, seen, user } = page([p], ({ method }) =>
      method === "POST" ? conflict : { body: detailOf(p, "# theirs\n", "# agent\n", true) },
    );
    await user.click(screen.getByRole("button", { name: "Approve" }));
    expect(await within(card(p.id)).findByRole("alert")).toHaveTextContent(/cannot be approved/);
    await within(card(p.id)).findByTestId("proposal-diff");
    expect(notices).toEqual([[`document changed: ${conflict.body && (conflict.body as { hint: string }).hint}`, { tone: "error" }]]);
    expect(log).toEqual(["notify"]);
    expect(requestLines(seen)).toEqual([`POST /api/proposals/${p.id}`, `GET /api/proposals/${p.id}`]);
    expect(screen.queryByTestId("approved-line")).toBeNull();
  });

  it("Approve all from an agent asks first, approves only that agent's proposals in order, and reports the refused one", async () => {
    const mine = [proposal("p20250307-a00001"), proposal("p20250307-a00002"), proposal("p20250307-a00003")];
    const other = proposal("p20250307-b00001", { author: "claude" });
    const { notices, seen, user } = page([...mine, other], ({ method, path }) => {
      if (method === "GET") return { body: detailOf(mine[1], "# theirs\n", "# agent\n", true) };
      if (path.endsWith(mine[1].id)) return conflict;
      const target = `projects/alpha/${path.split("/").pop()!}.md`;
      const undo = { action: "a", files: [{ path: target, before: { kind: "none" }, beforeHash: null, afterHash: "a".repeat(64) }] };
      return { body: { ok: true, applied: true, path: target, kind: "edit", undo } };
    });
    expect(screen.queryByRole("button", { name: "Approve all from claude" })).toBeNull();
    await user.click(screen.getByRole("button", { name: "Approve all from codex" }));
    expect(screen.getByText("Approve all 3 proposals from codex?")).toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "Cancel" }));
    expect(seen).toEqual([]);
    await user.click(screen.getByRole("button", { name: "Approve all from codex" }));
    await user.click(screen.getByRole("button", { name: "Yes, approve all" }));
    await vi.waitFor(() => expect(notices).toHaveLength(1));
    expect(requestLines(seen).slice(0, 3)).toEqual(mine.map((p) => `POST /api/proposals/${p.id}`));
    const [text, options] = notices[0] as [string, NoticeOptions];
    expect(text).toBe(
      `Approved 2 of 3 proposals from codex. Not approved: ${mine[1].path} — document changed: ${(conflict.body as { hint: string }).hint}`,
    );
    expect([options.tone, options.action?.label]).toEqual(["error", "Undo"]);
    expect(await within(card(mine[1].id)).findByRole("alert")).toHaveTextContent(/cannot be approved/);
    expect(screen.getByTestId("approved-line").textContent).toBe(`✓ Open ${mine[0].path} →✓ Open ${mine[2].path} →`);
  });
});
