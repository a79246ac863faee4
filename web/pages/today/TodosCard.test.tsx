import type { NoteSummary, TodayData } from "@sorvanta/contract";
import { screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { requestLines, stubServer } from "../shared/fakeServer";
import { renderTodayPage } from "./renderTodayPage";

afterEach(() => vi.unstubAllGlobals());

const todo = { id: "t1", type: "todo", project: "home", title: "order toner", conclusion: "", status: "active" } as NoteSummary;

function renderToday() {
  return renderTodayPage({ date: "2025-03-07", weekly: { openTodos: [todo], recentNotes: [] } } as unknown as Partial<TodayData>);
}

describe("Open Todos", () => {
  it("a to-do without a conclusion shows no dash; Done closes it, says so and reloads Today, without opening it", async () => {
    const seen = stubServer(() => ({ body: { ok: true } }));
    const { notices, opened, reloads } = renderToday();
    expect(screen.getByText("order toner").parentElement?.textContent).toBe("[home] order toner");
    await userEvent.click(screen.getByTestId("todo-done-t1"));
    await waitFor(() => expect(reloads()).toBe(1));
    expect(requestLines(seen)).toEqual(["PATCH /api/notes/t1"]);
    expect(seen[0].body).toEqual({ status: "done" });
    expect(notices).toEqual([["Marked done: order toner", undefined]]);
    expect(opened).toEqual([]);
  });

  it("a refused close shows the server's error and hint, and reloads nothing", async () => {
    stubServer(() => ({ status: 400, body: { error: "invalid status", hint: "The status must be one of: active, superseded, done." } }));
    const { notices, reloads } = renderToday();
    await userEvent.click(screen.getByTestId("todo-done-t1"));
    await waitFor(() => expect(notices).toHaveLength(1));
    expect(notices[0]).toEqual(["invalid status: The status must be one of: active, superseded, done.", { tone: "error" }]);
    expect(reloads()).toBe(0);
  });
});
