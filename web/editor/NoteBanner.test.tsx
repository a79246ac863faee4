import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeServer } from "../foundation/fakeServer";
import { uiTexts } from "../foundation/texts";
import { NoteBanner } from "./NoteBanner";
import type { NoteStanding } from "./useRelatedNotes";

afterEach(() => vi.unstubAllGlobals());

function show(standing: NoteStanding, locale: "en" | "zh" = "en") {
  const selected: string[] = [];
  const notices: Array<[string, unknown]> = [];
  render(
    <NoteBanner
      standing={standing}
      texts={uiTexts[locale]}
      onSelectNote={(id) => selected.push(id)}
      onNotify={(message, options) => notices.push([message, options])}
    />,
  );
  return { selected, notices };
}

describe("NoteBanner", () => {
  it.each([
    ["en" as const, "Superseded by Store sessions in Postgres →"],
    ["zh" as const, "已被取代，新笔记：Store sessions in Postgres →"],
  ])("a superseded note leads to its replacement (%s)", async (locale, text) => {
    const { selected } = show(
      { id: "a", type: "decision", status: "superseded", supersededBy: { id: "b", title: "Store sessions in Postgres" } },
      locale,
    );
    await userEvent.click(screen.getByRole("button", { name: text }));
    expect(selected).toEqual(["b"]);
    expect(screen.queryByTestId("todo-banner")).toBeNull();
  });

  it("shows nothing for a current note that is not a to-do", () => {
    show({ id: "a", type: "decision", status: "active", supersededBy: null });
    expect(screen.queryByTestId("superseded-banner")).toBeNull();
    expect(screen.queryByTestId("todo-banner")).toBeNull();
  });

  it("closes an open to-do: PATCH status done, then says it is done", async () => {
    const server = installFakeServer({ "PATCH /api/notes/t1": { body: { ok: true } } });
    const { notices } = show({ id: "t1", type: "todo", title: "Renew cert", status: "active", supersededBy: null });
    await userEvent.click(screen.getByTestId("note-mark-done"));
    await waitFor(() => expect(screen.getByTestId("todo-banner")).toHaveTextContent("✓ This to-do is done."));
    expect(server.calls("PATCH", "/api/notes/t1").map((r) => r.body)).toEqual([{ status: "done" }]);
    expect(notices).toEqual([["Marked done: Renew cert", undefined]]);
  });

  it("a refused close shows the server's error and hint, and the to-do stays open", async () => {
    installFakeServer({ "PATCH /api/notes/t1": { status: 404, body: { error: "unknown note", hint: "Note t1 not found." } } });
    const { notices } = show({ id: "t1", type: "todo", title: "Renew cert", status: "active", supersededBy: null });
    await userEvent.click(screen.getByTestId("note-mark-done"));
    await waitFor(() => expect(notices).toHaveLength(1));
    expect(notices).toEqual([["unknown note: Note t1 not found.", { tone: "error" }]]);
    expect(screen.getByTestId("note-mark-done")).toBeInTheDocument();
  });

  it("a done to-do offers nothing more", () => {
    show({ id: "t1", type: "todo", title: "Renew cert", status: "done", supersededBy: null });
    expect(screen.queryByTestId("note-mark-done")).toBeNull();
    expect(screen.getByTestId("todo-banner")).toHaveTextContent("✓ This to-do is done.");
  });
});
