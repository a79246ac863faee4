import type { UndoRecord } from "@sorvanta/contract";
import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeServer } from "../../foundation/fakeServer";
import type { NoticeOptions } from "../../foundation/useNotice";
import { todayActions } from "./todayActions";

const undo: UndoRecord = {
  action: "Deleted a line",
  files: [
    {
      path: "journal/2025/2025-03-07.md",
      before: { kind: "blob", id: "a".repeat(40) },
      beforeHash: "b".repeat(64),
      afterHash: "c".repeat(64),
    },
  ],
};
const line = { time: "09:15", symbol: "·", project: "inbox", text: "x", author: "human", date: "2025-03-07", raw: "- 09:15 · [inbox] x" };

afterEach(() => vi.unstubAllGlobals());

describe("Today's deletions", () => {
  it.each([
    [
      "a journal line",
      "DELETE /api/journal",
      (a: ReturnType<typeof todayActions>) => a.deleteJournalLine(line),
      "Deleted the journal line",
    ],
    ["an agent note", "DELETE /api/notes/n1", (a: ReturnType<typeof todayActions>) => a.deleteNote("n1"), "Moved the note to the trash"],
  ])("deleting %s offers Undo, which sends the answer's record back", async (_name, route, act, text) => {
    const server = installFakeServer({ [route]: { body: { ok: true, undo } }, "POST /api/undo": { body: { ok: true, restored: [] } } });
    const notices: Array<[string, NoticeOptions | undefined]> = [];
    const loadToday = vi.fn(async () => undefined);
    const actions = todayActions({ loadToday, loadBootstrap: async () => undefined, onNotify: (m, o) => void notices.push([m, o]) });
    await act(actions);
    expect(notices[0][0]).toBe(text);
    notices[0][1]?.action?.run();
    await vi.waitFor(() => expect(notices.at(-1)?.[0]).toBe("Undone"));
    expect(server.calls("POST", "/api/undo")[0].body).toEqual({ undo });
    expect(loadToday).toHaveBeenCalledTimes(2);
  });

  it("shows a refused deletion with the server's hint and no Undo", async () => {
    installFakeServer({ "DELETE /api/notes/n1": { status: 404, body: { error: "unknown note", hint: "Note n1 not found." } } });
    const onNotify = vi.fn();
    await todayActions({ loadToday: async () => undefined, loadBootstrap: async () => undefined, onNotify }).deleteNote("n1");
    expect(onNotify.mock.calls).toEqual([["unknown note: Note n1 not found.", { tone: "error" }]]);
  });
});
