import type { SessionReceipt, TodayData } from "@sorvanta/contract";
import { screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { requestLines, stubServer, type FakeAnswer } from "../shared/fakeServer";
import { renderTodayPage } from "./renderTodayPage";

afterEach(() => vi.unstubAllGlobals());

const receipt: SessionReceipt = {
  id: "20261214-093012-a1b2c3",
  agent: "claude-code",
  start: "2026-12-14T09:30:12+01:00",
  end: "2026-12-14T09:41:55+01:00",
  commits: 4,
  notes: [{ id: "20261214-aaaaaa", title: "Parse dates with the library", relPath: "projects/app/notes/20261214-aaaaaa.md" }],
  changedNotes: 1,
  journalLines: 3,
  proposals: [{ id: "p20261214-bbbbbb", summary: "Edit projects/app/_index.md" }],
};

function renderToday(sessions: SessionReceipt[]) {
  return renderTodayPage({ date: "2026-12-14", sessions } as Partial<TodayData>);
}

describe("Agent session receipts on Today", () => {
  it("shows who, when and what the session wrote; a note title opens the note", async () => {
    const { opened } = renderToday([receipt]);
    const card = screen.getByTestId(`session-${receipt.id}`);
    expect(card.textContent).toContain("claude-code");
    expect(card.textContent).toContain("09:30–09:41");
    expect(card.textContent).toContain("1 notes · 3 journal lines · 1 proposals");
    expect(card.textContent).toContain("Edit projects/app/_index.md");
    await userEvent.click(screen.getByText("Parse dates with the library"));
    expect(opened).toEqual(["20261214-aaaaaa"]);
  });

  it("shows nothing without sessions, and an undone session without its button", () => {
    renderToday([]);
    expect(screen.queryByTestId("session-receipts")).toBeNull();
    renderToday([{ ...receipt, undoneAt: "2026-12-14T10:00:00+01:00" }]);
    expect(screen.getByText("Undone")).toBeTruthy();
    expect(screen.queryByTestId(`undo-session-${receipt.id}`)).toBeNull();
  });

  it("Undo session asks first, naming the agent and what goes; Keep sends nothing", async () => {
    const seen = stubServer(() => ({ body: {} }));
    renderToday([receipt]);
    await userEvent.click(screen.getByTestId(`undo-session-${receipt.id}`));
    expect(screen.getByRole("alert").textContent).toContain(
      "Take back what claude-code wrote in this session (1 notes · 3 journal lines · 1 proposals)?",
    );
    await userEvent.click(screen.getByRole("button", { name: "Keep" }));
    expect(screen.queryByRole("group", { name: "Undo session" })).toBeNull();
    expect(screen.queryByRole("alert")).toBeNull();
    expect(screen.getByTestId(`undo-session-${receipt.id}`)).toBeTruthy();
    expect(requestLines(seen)).toEqual([]);
  });

  it.each<[string, FakeAnswer, string, "error" | undefined, number]>([
    [
      "undone whole",
      { body: { ok: true, id: receipt.id, restored: ["a.md"], kept: [], commit: "c" } },
      "Undid the session of claude-code",
      undefined,
      1,
    ],
    [
      "with a file kept",
      {
        body: {
          ok: true,
          id: receipt.id,
          restored: [],
          kept: [{ path: "projects/app/notes/x.md", draft: ".sorvanta/drafts/x.draft.md", reason: "changed" }],
          commit: "c",
        },
      },
      "Undid the session of claude-code; kept 1 files edited since, the undone text is in drafts: .sorvanta/drafts/x.draft.md",
      undefined,
      1,
    ],
    [
      "refused",
      { status: 409, body: { error: "session undone", hint: "Session 20261214-093012-a1b2c3 was undone already." } },
      "session undone: Session 20261214-093012-a1b2c3 was undone already.",
      "error",
      0,
    ],
  ])("Undo session, %s: posts the undo and tells the outcome", async (_name, answer, notice, tone, reloadsAfter) => {
    const seen = stubServer(() => answer);
    const { notices, reloads } = renderToday([receipt]);
    await userEvent.click(screen.getByTestId(`undo-session-${receipt.id}`));
    expect(requestLines(seen)).toEqual([]);
    await userEvent.click(screen.getByTestId(`undo-session-yes-${receipt.id}`));
    await waitFor(() => expect(notices).toHaveLength(1));
    expect(requestLines(seen)).toEqual([`POST /api/sessions/${receipt.id}/undo`]);
    expect(notices[0][0]).toBe(notice);
    expect((notices[0][1] as { tone?: string } | undefined)?.tone).toBe(tone);
    expect(reloads()).toBe(reloadsAfter);
  });
});
