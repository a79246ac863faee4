import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeServer } from "./fakeServer";
import { fetchNoteTarget, noteOpenFailureText } from "./fetchNoteTarget";

afterEach(() => vi.unstubAllGlobals());

describe("fetchNoteTarget", () => {
  it.each([
    { name: "relPath wins", note: { id: "n1", relPath: "p/notes/n1.md", file: "/abs/n1.md" }, docPath: "p/notes/n1.md" },
    { name: "empty relPath gives file", note: { id: "n1", relPath: "", file: "p/notes/n1.md" }, docPath: "p/notes/n1.md" },
    { name: "missing relPath gives file", note: { id: "n1", file: "library/notes/n1.md" }, docPath: "library/notes/n1.md" },
  ])("$name", async ({ note, docPath }) => {
    installFakeServer({ "GET /api/notes/n1": { body: note } });
    await expect(fetchNoteTarget("n1")).resolves.toEqual({ docPath, noteId: "n1" });
  });

  it("puts the id into the path as one encoded segment", async () => {
    const server = installFakeServer({ "GET /api/notes/a%2Fb%20c": { body: { id: "x", relPath: "x.md" } } });
    await fetchNoteTarget("a/b c");
    expect(server.requests[0].path).toBe("/api/notes/a%2Fb%20c");
  });

  it("shows the server's message for an unknown id, else a text naming the id", async () => {
    installFakeServer({ "GET /api/notes/zzz": { status: 404, body: { error: "No note zzz" } } });
    const failure = await fetchNoteTarget("zzz").catch((e: unknown) => e);
    expect(noteOpenFailureText("zzz", failure)).toBe("No note zzz");
    expect(noteOpenFailureText("zzz", new Error(""))).toBe("Note zzz not found");
  });
});
