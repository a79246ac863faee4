import { afterEach, describe, expect, it, vi } from "vitest";
import { reportNoteOpenFailure } from "./deletedNoteNotice";
import { installFakeServer } from "./fakeServer";
import { fetchNoteTarget } from "./fetchNoteTarget";
import type { NoticeOptions } from "./useNotice";

afterEach(() => vi.unstubAllGlobals());

const ID = "20250301-0000aa";
const gone = { status: 404, body: { error: "unknown note", hint: `Note ${ID} not found.` } };

async function openAndFail(routes: Parameters<typeof installFakeServer>[0]) {
  const server = installFakeServer({ [`GET /api/notes/${ID}`]: gone, ...routes });
  const notices: Array<[string, NoticeOptions | undefined]> = [];
  const open = vi.fn();
  const error = await fetchNoteTarget(ID).catch((e: unknown) => e);
  await reportNoteOpenFailure({ id: ID, error, locale: "en", notify: (m, o) => void notices.push([m, o]), open });
  return { server, notices, open };
}

describe("a note that does not open", () => {
  it("says a deleted note was deleted, and Restore brings it back and opens it", async () => {
    const undo = { action: "Restored", files: [] };
    const { server, notices, open } = await openAndFail({
      [`GET /api/deleted-notes/${ID}`]: { body: { id: ID, title: "Queue retries", relPath: "x.md", from: "trash" } },
      [`POST /api/deleted-notes/${ID}/restore`]: { body: { ok: true, id: ID, relPath: "x.md", undo } },
    });
    expect(notices[0][0]).toBe("Note “Queue retries” was deleted.");
    expect(notices[0][1]?.action?.label).toBe("Restore");
    await notices[0][1]?.action?.run();
    expect(server.calls("POST", `/api/deleted-notes/${ID}/restore`)).toHaveLength(1);
    expect(open).toHaveBeenCalledWith(ID);
    expect(notices[1][0]).toBe("Restored “Queue retries”");
    expect(notices[1][1]?.action?.label).toBe("Undo");
  });

  it("shows the server's error when the note is nowhere to be found", async () => {
    const { notices } = await openAndFail({ [`GET /api/deleted-notes/${ID}`]: gone });
    expect(notices).toEqual([[`Note ${ID} not found.`, { tone: "error" }]]);
  });

  it("shows a refused restore as an error and opens nothing", async () => {
    const { notices, open } = await openAndFail({
      [`GET /api/deleted-notes/${ID}`]: { body: { id: ID, title: "Queue retries", relPath: "x.md", from: "git" } },
      [`POST /api/deleted-notes/${ID}/restore`]: { status: 409, body: { error: "path taken", hint: "x.md holds another file now." } },
    });
    await notices[0][1]?.action?.run();
    expect(notices[1]).toEqual(["path taken: x.md holds another file now.", { tone: "error" }]);
    expect(open).not.toHaveBeenCalled();
  });
});
