import type { UndoRecord } from "@sorvanta/contract";
import { afterEach, describe, expect, it, vi } from "vitest";
import { apiRequest } from "./api";
import { installFakeServer } from "./fakeServer";
import { undoableCall } from "./undoableCall";
import type { NoticeOptions } from "./useNotice";

const undo: UndoRecord = {
  action: "Deleted note 20250301-0000aa",
  files: [
    {
      path: "projects/inbox/notes/20250301-0000aa.md",
      before: { kind: "trash", path: ".sorvanta/trash/projects/inbox/notes/20250301-0000aa.md" },
      beforeHash: "a".repeat(64),
      afterHash: null,
    },
  ],
};

afterEach(() => vi.unstubAllGlobals());

async function deleteWithUndo(undoAnswer: { status?: number; body?: unknown }) {
  const server = installFakeServer({ "DELETE /api/notes/n1": { body: { ok: true, undo } }, "POST /api/undo": undoAnswer });
  const notices: Array<[string, NoticeOptions | undefined]> = [];
  const notify = (text: string, options?: NoticeOptions) => void notices.push([text, options]);
  const reload = vi.fn(async () => undefined);
  await undoableCall({
    locale: "en",
    notify,
    call: () => apiRequest<{ undo?: UndoRecord }>("/api/notes/n1", { method: "DELETE" }),
    failure: "Could not delete the note",
    done: () => "Moved the note to the trash",
    reload,
  });
  const [text, options] = notices[0];
  expect(text).toBe("Moved the note to the trash");
  expect(options?.action?.label).toBe("Undo");
  options?.action?.run();
  await vi.waitFor(() => expect(notices.length).toBe(2));
  return { server, notices, reload };
}

describe("undoableCall", () => {
  it("offers Undo, which sends the record back, reloads and says so", async () => {
    const { server, notices, reload } = await deleteWithUndo({ body: { ok: true, restored: [undo.files[0].path] } });
    expect(server.requests.at(-1)).toMatchObject({ method: "POST", path: "/api/undo", body: { undo } });
    expect(notices[1]).toEqual(["Undone", undefined]);
    expect(reload).toHaveBeenCalledTimes(2);
  });

  it("shows the server's hint as an error when undo is refused, and reloads nothing more", async () => {
    const hint = "projects/inbox/notes/20250301-0000aa.md was made again after that action; nothing was undone.";
    const { notices, reload } = await deleteWithUndo({ status: 409, body: { error: "changed since", hint } });
    expect(notices[1]).toEqual([`changed since: ${hint}`, { tone: "error" }]);
    expect(reload).toHaveBeenCalledTimes(1);
  });

  it("shows a failed action as an error and offers nothing", async () => {
    installFakeServer({ "DELETE /api/notes/n1": { status: 404, body: { error: "unknown note", hint: "Note n1 not found." } } });
    const notify = vi.fn();
    const reload = vi.fn(async () => undefined);
    const answer = await undoableCall({
      locale: "en",
      notify,
      call: () => apiRequest<{ undo?: UndoRecord }>("/api/notes/n1", { method: "DELETE" }),
      failure: "Could not delete the note",
      done: () => "Moved the note to the trash",
      reload,
    });
    expect(answer).toBeNull();
    expect(notify.mock.calls).toEqual([["unknown note: Note n1 not found.", { tone: "error" }]]);
    expect(reload).not.toHaveBeenCalled();
  });
});
