import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { DocumentRecord } from "./documentRecords";
import { DocumentView, type DocumentViewProps } from "./DocumentView";
import { deferred, installDocServer, ok, type FakeHandler } from "./fakeDocServer";
import type { MindMapEditorHandle, MindMapEditorProps } from "./MindMapEditor";
import type { MindNode } from "./mindNode";

// The canvas cannot draw in jsdom; a stand-in shows the tree it was given and lets the
// test play the canvas's tree reports and toolbar handle.
const canvas = vi.hoisted(() => ({
  props: null as MindMapEditorProps | null,
  handle: null as MindMapEditorHandle | null,
}));
vi.mock("./MindMapEditor", async () => {
  const { useImperativeHandle } = await import("react");
  return {
    MindMapEditor: (props: MindMapEditorProps) => {
      canvas.props = props;
      useImperativeHandle(props.ref, () => canvas.handle as MindMapEditorHandle);
      return <div data-testid="fake-map">{JSON.stringify(props.mindTree)}</div>;
    },
  };
});

/** The id a view makes for itself when it opens and names in each of its saves. */
const VIEW_ID = expect.stringMatching(/^[0-9a-f]{32}$/);
const tree = (text: string): MindNode => ({ data: { text, md: text, rich: false, expand: true }, children: [] });
const PATH = "projects/alpha/notes/plan.md";

function record(over: Partial<DocumentRecord> = {}): DocumentRecord {
  return {
    content: "# Plan\n",
    hash: "h1",
    layout: "logicalStructure",
    readonly: false,
    outlineMeta: { base: "h1" },
    mindTree: tree("Plan"),
    warnings: [],
    docLint: null,
    ...over,
  };
}

let notify: ReturnType<typeof vi.fn<(text: string) => void>>;
let view: ReturnType<typeof render>;

function props(over: Partial<DocumentViewProps> = {}): DocumentViewProps {
  return {
    docPath: PATH,
    locale: "en",
    externalVersion: 0,
    onSelectNote: vi.fn(),
    onOpenEvolution: vi.fn(),
    onNotify: notify,
    ...over,
  };
}

/** Lets answers that are already available arrive, without moving the clock. */
async function settle() {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(0);
  });
}

async function elapse(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

async function open(routes: Record<string, FakeHandler>, over: Partial<DocumentViewProps> = {}) {
  const server = installDocServer(routes);
  view = render(<DocumentView {...props(over)} />);
  await settle();
  return server;
}

const editor = () => screen.getByTestId("md-editor") as HTMLTextAreaElement;
const type = (value: string) => fireEvent.change(editor(), { target: { value } });
const saved = (answer: Partial<DocumentRecord> & { conflict?: boolean; draftFile?: string } = {}) =>
  ok({
    content: "",
    hash: "h2",
    layout: "logicalStructure",
    outlineMeta: { base: "h2" },
    mindTree: tree("Plan"),
    warnings: [],
    conflict: false,
    ...answer,
  });

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
  notify = vi.fn<(text: string) => void>();
  canvas.props = null;
  canvas.handle = null;
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe("text saves", () => {
  it.each([
    ["plain typing", 300, "# Plan\nmore"],
    ["inside an unfinished diagram", 900, "```mermaid\ngraph TD"],
    ["after the diagram's closing fence", 300, "```mermaid\ngraph TD\n```"],
  ])("%s waits %i ms after the last keystroke", async (_name, delay, text) => {
    const server = await open({ "GET /api/doc": () => ok(record()), "PUT /api/doc": () => saved() });
    type(text.slice(0, -1));
    await elapse(delay - 10);
    type(text);
    await elapse(delay - 1);
    expect(server.sent("PUT", "/api/doc")).toHaveLength(0);
    await elapse(1);
    expect(server.sent("PUT", "/api/doc").map((r) => r.body)).toEqual([
      { path: PATH, content: text, baseHash: "h1", source: "editor", viewId: VIEW_ID },
    ]);
  });

  it("shows saving until the answer, then sends the next save on the new hash", async () => {
    const answer = deferred();
    const server = await open({ "GET /api/doc": () => ok(record()), "PUT /api/doc": () => answer.promise });
    type("one");
    await elapse(300);
    expect(screen.getByText("Saving…")).toHaveClass("sv-save-pill", "saving");
    answer.release(saved({ hash: "h2" }));
    await settle();
    expect(screen.getByText("Saved")).toHaveClass("sv-save-pill", "saved");
    server.routes["PUT /api/doc"] = () => saved({ hash: "h3" });
    type("one two");
    await elapse(300);
    expect(server.sent("PUT", "/api/doc")[1].body?.baseHash).toBe("h2");
    expect(editor().value).toBe("one two");
  });

  it("says Saved only once the last text typed is on disk", async () => {
    const first = deferred();
    const server = await open({ "GET /api/doc": () => ok(record()), "PUT /api/doc": () => first.promise });
    type("one");
    expect(screen.getByText("Unsaved")).toHaveClass("sv-save-pill", "unsaved");
    await elapse(300);
    type("one two");
    first.release(saved({ hash: "h2" }));
    await settle();
    // "one" is on disk; "one two" is still waiting for its pause.
    expect(screen.getByText("Unsaved")).toHaveClass("sv-save-pill", "unsaved");
    server.routes["PUT /api/doc"] = () => saved({ hash: "h3" });
    await elapse(300);
    expect(screen.getByText("Saved")).toHaveClass("sv-save-pill", "saved");
    expect(server.sent("PUT", "/api/doc").map((r) => [r.body?.content, r.body?.baseHash])).toEqual([
      ["one", "h1"],
      ["one two", "h2"],
    ]);
  });

  it.each([
    [
      "with a draft and a warning",
      { draftFile: ".sorvanta/drafts/plan.md", warnings: ["File changed on disk"] },
      "File changed on disk",
      true,
    ],
    ["without a draft", {}, "Conflict detected; reloaded from disk.", false],
  ])("a conflict %s shows the disk text and the notice", async (_name, extra, notice, banner) => {
    const server = await open({
      "GET /api/doc": () => ok(record()),
      "PUT /api/doc": () => saved({ conflict: true, content: "disk text", hash: "h9", ...extra }),
    });
    type("mine");
    await elapse(300);
    await settle();
    expect(editor().value).toBe("disk text");
    expect(notify).toHaveBeenCalledWith(notice);
    expect(screen.queryByText(/Unsaved draft saved to/) !== null).toBe(banner);
    // Nothing else goes out on its own afterwards.
    await elapse(2000);
    expect(server.sent("PUT", "/api/doc")).toHaveLength(1);
  });

  it("keeps the text, reports a failed save and says it is not saved until a retry lands", async () => {
    const server = await open({
      "GET /api/doc": () => ok(record()),
      "PUT /api/doc": () => ({ status: 500, body: { error: "disk full" } }),
    });
    type("mine");
    await elapse(300);
    await settle();
    expect(editor().value).toBe("mine");
    expect(notify).toHaveBeenCalledWith("disk full");
    expect(screen.getByText("Not saved — retrying")).toHaveClass("sv-save-pill", "retrying");
    server.routes["PUT /api/doc"] = () => saved({ hash: "h2" });
    await elapse(1000);
    expect(server.sent("PUT", "/api/doc").map((r) => [r.body?.content, r.body?.baseHash])).toEqual([
      ["mine", "h1"],
      ["mine", "h1"],
    ]);
    expect(screen.getByText("Saved")).toHaveClass("sv-save-pill", "saved");
    expect(notify).toHaveBeenCalledTimes(1);
  });

  it("sends a scheduled text only once when a layout change saves it at once", async () => {
    const server = await open({ "GET /api/doc": () => ok(record()), "PUT /api/doc": () => saved({ layout: "mindMap" }) });
    type("typed");
    await elapse(100);
    fireEvent.click(screen.getByTestId("layout-mindmap"));
    await elapse(1000);
    expect(server.sent("PUT", "/api/doc").map((r) => r.body)).toEqual([
      { path: PATH, content: "typed", layout: "mindMap", baseHash: "h1", source: "editor", viewId: VIEW_ID },
    ]);
    expect(screen.getByTestId("layout-mindmap")).toHaveClass("active");
  });

  it("sends a text still waiting for its pause to its own document when the view moves on", async () => {
    const other = "projects/alpha/notes/other.md";
    const late = deferred();
    const server = await open({
      "GET /api/doc": (r) => ok(r.path.includes("other") ? record({ content: "other", hash: "o1" }) : record()),
      "PUT /api/doc": () => late.promise,
    });
    type("typed in plan");
    view.rerender(<DocumentView {...props({ docPath: other })} />);
    await settle();
    expect(server.sent("PUT", "/api/doc").map((r) => r.body)).toEqual([
      { path: PATH, content: "typed in plan", baseHash: "h1", source: "editor", viewId: VIEW_ID },
    ]);
    expect(editor().value).toBe("other");
    late.release(saved({ conflict: true, content: "plan on disk", hash: "h7" }));
    await settle();
    await elapse(1000);
    // The old document's answer touches nothing of the new one, and nothing is sent again.
    expect(editor().value).toBe("other");
    expect(server.sent("PUT", "/api/doc")).toHaveLength(1);
  });
});

describe("the view's own id", () => {
  it("names one id in every save of a view, and another view names another", async () => {
    const server = await open({ "GET /api/doc": () => ok(record()), "PUT /api/doc": () => saved({ hash: "h1" }) });
    type("typed");
    await elapse(300);
    act(() => canvas.props?.onTreeChange(tree("Mine")));
    type("half typed");
    server.routes["GET /api/doc"] = () => ok(record({ content: "agent text", hash: "h5" }));
    view.rerender(<DocumentView {...props({ externalVersion: 1 })} />);
    await settle();
    const ids = server.sent("PUT", "/api/doc").map((r) => r.body?.viewId);
    expect(ids).toEqual([VIEW_ID, VIEW_ID, VIEW_ID]);
    expect(new Set(ids).size).toBe(1);

    view.unmount();
    const again = await open({ "GET /api/doc": () => ok(record()), "PUT /api/doc": () => saved() });
    type("from another window");
    await elapse(300);
    const [other] = again.sent("PUT", "/api/doc").map((r) => r.body?.viewId);
    expect(other).toEqual(VIEW_ID);
    expect(other).not.toBe(ids[0]);
  });
});

describe("outside changes", () => {
  it("ignores the echo of its own save", async () => {
    const server = await open({ "GET /api/doc": () => ok(record()), "PUT /api/doc": () => saved({ hash: "h2" }) });
    type("mine");
    await elapse(300);
    await settle();
    server.routes["GET /api/doc"] = () => ok(record({ content: "mine", hash: "h2", mindTree: tree("echo") }));
    view.rerender(<DocumentView {...props({ externalVersion: 1 })} />);
    await settle();
    expect(server.sent("GET", "/api/doc")).toHaveLength(2);
    expect(server.sent("PUT", "/api/doc")).toHaveLength(1);
    expect(screen.getByTestId("fake-map")).not.toHaveTextContent("echo");
  });

  it("rescues unsaved text that differs from the disk into a draft", async () => {
    const server = await open({ "GET /api/doc": () => ok(record()), "PUT /api/doc": () => saved() });
    type("half typed");
    server.routes["GET /api/doc"] = () => ok(record({ content: "agent text", hash: "h5" }));
    server.routes["PUT /api/doc"] = () =>
      saved({ conflict: true, draftFile: ".sorvanta/drafts/plan-1.md", content: "agent text", hash: "h5" });
    view.rerender(<DocumentView {...props({ externalVersion: 1 })} />);
    await settle();
    expect(server.sent("PUT", "/api/doc").map((r) => r.body)).toEqual([
      { path: PATH, content: "half typed", baseHash: "h1", source: "editor", viewId: VIEW_ID },
    ]);
    expect(editor().value).toBe("agent text");
    expect(screen.getByRole("alert")).toHaveTextContent("External update applied. Unsaved draft saved to .sorvanta/drafts/plan-1.md");
    expect(notify).toHaveBeenCalledWith("External update detected; draft preserved.");
    // The rescued text does not come back later over the outside change.
    await elapse(2000);
    expect(server.sent("PUT", "/api/doc")).toHaveLength(1);
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(screen.queryByRole("alert")).toBeNull();
  });

  // "one" is saved and its answer held back while "one two" is typed.
  async function typeWhileFirstSaveIsOnItsWay() {
    const first = deferred();
    const server = await open({ "GET /api/doc": () => ok(record()), "PUT /api/doc": () => first.promise });
    type("one");
    await elapse(300);
    type("one two");
    return { first, server };
  }

  it("still rescues text typed while an earlier save was on its way", async () => {
    const { first, server } = await typeWhileFirstSaveIsOnItsWay();
    first.release(saved({ hash: "h2", content: "one" }));
    await settle();
    server.routes["GET /api/doc"] = () => ok(record({ content: "agent text", hash: "h5" }));
    server.routes["PUT /api/doc"] = () => saved({ conflict: true, draftFile: ".sorvanta/drafts/p.md", content: "agent text" });
    view.rerender(<DocumentView {...props({ externalVersion: 1 })} />);
    await settle();
    expect(server.sent("PUT", "/api/doc").map((r) => [r.body?.content, r.body?.baseHash])).toEqual([
      ["one", "h1"],
      ["one two", "h2"],
    ]);
    expect(screen.getByRole("alert")).toHaveTextContent(".sorvanta/drafts/p.md");
  });

  it("keeps text typed after a save whose echo arrives before its answer", async () => {
    const { first, server } = await typeWhileFirstSaveIsOnItsWay();
    // The change event of the first save comes first; the disk holds "one", from this view.
    server.routes["GET /api/doc"] = () => ok(record({ content: "one", hash: "h2" }));
    server.routes["PUT /api/doc"] = () => saved({ hash: "h3" });
    view.rerender(<DocumentView {...props({ externalVersion: 1 })} />);
    await settle();
    first.release(saved({ hash: "h2", content: "one" }));
    await settle();
    expect(server.sent("PUT", "/api/doc").map((r) => [r.body?.content, r.body?.baseHash])).toEqual([
      ["one", "h1"],
      ["one two", "h1"],
    ]);
    expect(editor().value).toBe("one two");
    expect(screen.queryByRole("alert")).toBeNull();
    // Nothing is left waiting to go over it later.
    await elapse(2000);
    expect(server.sent("PUT", "/api/doc")).toHaveLength(2);
  });

  it("sends no rescue when the unsaved text equals the disk version", async () => {
    const server = await open({ "GET /api/doc": () => ok(record()), "PUT /api/doc": () => saved() });
    type("same");
    server.routes["GET /api/doc"] = () => ok(record({ content: "same", hash: "h4" }));
    view.rerender(<DocumentView {...props({ externalVersion: 1 })} />);
    await settle();
    await elapse(1000);
    expect(server.sent("PUT", "/api/doc")).toHaveLength(0);
    expect(editor().value).toBe("same");
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("reports a failed load and keeps what it showed", async () => {
    const server = await open({ "GET /api/doc": () => ok(record()) });
    server.routes["GET /api/doc"] = () => ({ status: 404, body: { error: "not found", hint: "No such document" } });
    view.rerender(<DocumentView {...props({ externalVersion: 3 })} />);
    await settle();
    expect(notify).toHaveBeenCalledWith("No such document");
    expect(editor().value).toBe("# Plan\n");
  });
});

describe("tree saves", () => {
  it("sends the canonical tree with the outline record and shows the regenerated text", async () => {
    const server = await open({
      "GET /api/doc": () => ok(record()),
      "PUT /api/doc": () => saved({ content: "# Plan\n- New point\n", hash: "h2", mindTree: tree("ignored") }),
    });
    const edited = tree("Plan");
    act(() => canvas.props?.onTreeChange(edited));
    await settle();
    expect(server.sent("PUT", "/api/doc").map((r) => r.body)).toEqual([
      { path: PATH, mindTree: edited, outlineMeta: { base: "h1" }, baseHash: "h1", source: "mindmap", viewId: VIEW_ID },
    ]);
    expect(editor().value).toBe("# Plan\n- New point\n");
    expect(screen.getByTestId("fake-map")).not.toHaveTextContent("ignored");
  });

  it("sends map edits one at a time, the newest on the version the one before left", async () => {
    const first = deferred();
    const server = await open({ "GET /api/doc": () => ok(record()), "PUT /api/doc": () => first.promise });
    act(() => canvas.props?.onTreeChange(tree("one image")));
    await settle();
    server.routes["PUT /api/doc"] = () => saved({ hash: "h3", outlineMeta: { base: "h3" } });
    act(() => {
      canvas.props?.onTreeChange(tree("two images, superseded"));
      canvas.props?.onTreeChange(tree("two images"));
    });
    await settle();
    // Sent side by side, the older tree could land last and overwrite the newer one.
    expect(server.sent("PUT", "/api/doc")).toHaveLength(1);
    first.release(saved({ hash: "h2", outlineMeta: { base: "h2" } }));
    await settle();
    expect(
      server
        .sent("PUT", "/api/doc")
        .map((r) => [(r.body?.mindTree as MindNode | undefined)?.data.text, r.body?.baseHash, r.body?.outlineMeta]),
    ).toEqual([
      ["one image", "h1", { base: "h1" }],
      ["two images", "h2", { base: "h2" }],
    ]);
    expect(screen.getByText("Saved")).toHaveClass("sv-save-pill");
  });

  it("leaves the map alone when its own save is seen on disk before the save's answer", async () => {
    const first = deferred();
    const server = await open({ "GET /api/doc": () => ok(record()), "PUT /api/doc": () => first.promise });
    act(() => canvas.props?.onTreeChange(tree("edited on the map")));
    await settle();
    server.routes["GET /api/doc"] = () => ok(record({ content: "saved", hash: "h2", mindTree: tree("as read back") }));
    view.rerender(<DocumentView {...props({ externalVersion: 1 })} />);
    await settle();
    expect(screen.getByTestId("fake-map")).not.toHaveTextContent("as read back");
    first.release(saved({ hash: "h2" }));
    await settle();
    // Looked at again once answered: the disk holds this view's own save, so nothing changes.
    expect(server.sent("GET", "/api/doc")).toHaveLength(2);
    expect(screen.getByTestId("fake-map")).not.toHaveTextContent("as read back");
  });

  it("resets the canvas to the disk tree on a conflict with a draft, without a notice", async () => {
    await open({
      "GET /api/doc": () => ok(record()),
      "PUT /api/doc": () => saved({ conflict: true, draftFile: ".sorvanta/drafts/x.md", content: "disk", mindTree: tree("DiskTree") }),
    });
    act(() => canvas.props?.onTreeChange(tree("Mine")));
    await settle();
    expect(screen.getByTestId("fake-map")).toHaveTextContent("DiskTree");
    expect(screen.getByRole("alert")).toHaveTextContent(".sorvanta/drafts/x.md");
    expect(notify).not.toHaveBeenCalled();
  });

  it("keeps the map on its own document until the next one has loaded", async () => {
    const other = "projects/alpha/notes/other.md";
    const slow = deferred();
    const server = await open({
      "GET /api/doc": (r) => (r.path.includes("other") ? slow.promise : ok(record())),
      "PUT /api/doc": () => saved(),
      "PUT /api/doc/view-state": () => ok({}),
    });
    view.rerender(<DocumentView {...props({ docPath: other })} />);
    await settle();
    expect(canvas.props?.docPath).toBe(PATH);
    act(() => {
      canvas.props?.onTreeChange(tree("edited in between"));
      canvas.props?.onViewStateChange({ folds: {} });
    });
    await settle();
    expect(server.requests.filter((r) => r.method === "PUT")).toEqual([]);
    slow.release(ok(record({ content: "other", hash: "o1", mindTree: tree("Other") })));
    await settle();
    expect(canvas.props?.docPath).toBe(other);
    act(() => canvas.props?.onViewStateChange({ folds: { Other: true } }));
    expect(server.sent("PUT", "/api/doc/view-state").map((r) => r.body)).toEqual([{ path: other, viewState: { folds: { Other: true } } }]);
  });

  it("reports a failed tree save with its fallback text", async () => {
    await open({ "GET /api/doc": () => ok(record()), "PUT /api/doc": () => ({ status: 500, body: {} }) });
    act(() => canvas.props?.onTreeChange(tree("Mine")));
    await settle();
    expect(notify).toHaveBeenCalledWith("HTTP 500");
  });

  it("saves nothing for a read-only document", async () => {
    const server = await open({ "GET /api/doc": () => ok(record({ readonly: true })), "PUT /api/doc": () => saved() });
    act(() => canvas.props?.onTreeChange(tree("Mine")));
    fireEvent.click(screen.getByTestId("layout-mindmap"));
    await elapse(1000);
    expect(server.sent("PUT", "/api/doc")).toHaveLength(0);
    expect(screen.getByText("Read-only")).toHaveClass("sv-save-pill", "ro");
    expect(editor()).toHaveAttribute("readonly");
    expect(screen.queryByText("+ Child (Tab)")).toBeNull();
  });
});

describe("note-link completion", () => {
  const suggestion = { id: "20250101-abcdef", title: "Cache design", project: "alpha", insertText: "[[20250101-abcdef]]" };

  it("replaces the trigger with the pick, saves at once and puts the caret after it", async () => {
    const server = await open({
      "GET /api/doc": () => ok(record({ content: "" })),
      "GET /api/autocomplete": () => ok([suggestion]),
      "PUT /api/doc": () => saved(),
    });
    type("see [[ca");
    await settle();
    expect(server.sent("GET", "/api/autocomplete").map((r) => r.path)).toEqual(["/api/autocomplete?q=ca"]);
    const item = screen.getByRole("button", { name: /Cache design/ });
    expect(item).toHaveTextContent("alpha · 20250101-abcdef");
    fireEvent.click(item);
    expect(editor().value).toBe("see [[20250101-abcdef]]");
    expect(server.sent("PUT", "/api/doc").map((r) => r.body?.content)).toEqual(["see [[20250101-abcdef]]"]);
    expect(editor().selectionStart).toBe("see [[20250101-abcdef]]".length);
    expect(document.activeElement).toBe(editor());
    expect(screen.queryByRole("listbox")).toBeNull();
    await elapse(1000);
    expect(server.sent("PUT", "/api/doc")).toHaveLength(1);
  });

  it.each([
    ["a closing bracket", "see [[ca]"],
    ["a line break", "see [[ca\n"],
  ])("closes the popup after %s", async (_name, text) => {
    await open({
      "GET /api/doc": () => ok(record({ content: "" })),
      "GET /api/autocomplete": () => ok([suggestion]),
      "PUT /api/doc": () => saved(),
    });
    type("see [[ca");
    await settle();
    expect(screen.getByRole("listbox")).toBeInTheDocument();
    type(text);
    await settle();
    expect(screen.queryByRole("listbox")).toBeNull();
  });

  it("asks with an empty query for a bare [[ and ignores a failed lookup", async () => {
    const server = await open({
      "GET /api/doc": () => ok(record({ content: "" })),
      "GET /api/autocomplete": () => ({ status: 500, body: {} }),
    });
    type("[[");
    await settle();
    expect(server.sent("GET", "/api/autocomplete")[0].path).toBe("/api/autocomplete?q=");
    expect(notify).not.toHaveBeenCalled();
  });
});

describe("page furniture", () => {
  it("shows warnings and lint issues as tags", async () => {
    await open({
      "GET /api/doc": () =>
        ok(record({ warnings: ["Title is long"], docLint: { ok: false, issues: [{ rule: "3", msg: "too many points" }] } })),
    });
    expect(screen.getByText("⚠️ Title is long")).toHaveClass("sv-warn-tag");
    expect(screen.getByText("📐 R3: too many points")).toHaveClass("sv-warn-tag");
  });

  it("shows no bar for a clean lint result", async () => {
    await open({ "GET /api/doc": () => ok(record({ docLint: { ok: true, issues: [] } })) });
    expect(document.querySelector(".sv-soft-warnings")).toBeNull();
  });

  it("has no evolution button and no drawer without a note id", async () => {
    const server = await open({ "GET /api/doc": () => ok(record()) });
    expect(screen.queryByText(/Evolution/)).toBeNull();
    expect(screen.queryByTestId("related-drawer")).toBeNull();
    expect(server.requests.some((r) => r.path.startsWith("/api/notes/"))).toBe(false);
  });

  it("shows related notes and link previews of a note and opens them", async () => {
    const onSelectNote = vi.fn();
    const onOpenEvolution = vi.fn();
    await open(
      {
        "GET /api/doc": () => ok(record()),
        "GET /api/notes/20250101-abcdef": () =>
          ok({
            related: {
              forwardLinks: [{ id: "20250102-aaaaaa", title: "Fwd", conclusion: "c1", relation: "links to" }],
              backlinks: [{ id: "20250103-bbbbbb", title: "Back", conclusion: "c2", relation: "backlink" }],
              semanticSimilar: [],
              journalMentions: [{ date: "2025-03-01", line: "- 10:00 · touched plan" }],
            },
            linkPreviews: [
              { kind: "github", title: "PR 12", url: "https://example.com/pr/12", metrics: { checks: "ok" }, snippet: "diff" },
              { kind: "paper", title: "Unsafe", url: "javascript:alert(1)" },
            ],
          }),
      },
      { noteId: "20250101-abcdef", onSelectNote, onOpenEvolution },
    );
    const drawer = screen.getByTestId("related-drawer");
    expect(drawer).toHaveTextContent("Related Notes & Backlinks");
    expect(screen.getByRole("link", { name: "PR 12" })).toHaveAttribute("rel", "noopener noreferrer");
    expect(screen.queryByRole("link", { name: "Unsafe" })).toBeNull();
    expect(screen.getByText("checks:")).toHaveClass("sv-metric-chip");
    expect(screen.getByText("journal · 2025-03-01")).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: /Back/ }));
    expect(onSelectNote).toHaveBeenCalledWith("20250103-bbbbbb");
    fireEvent.click(screen.getByRole("button", { name: "🧬 Evolution" }));
    expect(onOpenEvolution).toHaveBeenCalledWith("20250101-abcdef");
  });

  it.each([
    ["en", "🧬 Evolution", "🔦 Spotlight", ["Logical (→)", "Mind Map (↔)", "Org Chart (↓)", "Catalog", "Timeline", "Fishbone"]],
    ["zh", "🧬 演变链", "🔦 聚光灯", ["逻辑结构图 (→)", "思维导图 (↔)", "组织结构图 (↓)", "目录组织图", "时间轴图", "鱼骨因果图"]],
  ] as const)("speaks %s in the toolbar", async (locale, evolution, spotlight, layouts) => {
    await open(
      { "GET /api/doc": () => ok(record({ layout: "fishbone" })), "GET /api/notes/20250101-abcdef": () => ok({}) },
      {
        locale,
        noteId: "20250101-abcdef",
      },
    );
    expect(screen.getByRole("button", { name: evolution })).toHaveClass("sv-link-btn");
    expect(screen.getByTestId("btn-spotlight")).toHaveTextContent(spotlight);
    const select = screen.getByRole("combobox", { name: "More Layouts" }) as HTMLSelectElement;
    expect(Array.from(select.options).map((o) => o.textContent)).toEqual(layouts);
    expect(select.value).toBe("fishbone");
  });

  it("shows a stored layout the list does not offer as itself", async () => {
    await open({ "GET /api/doc": () => ok(record({ layout: "rightFishbone2" })) });
    const select = screen.getByTestId("layout-select") as HTMLSelectElement;
    expect(select.value).toBe("rightFishbone2");
    expect(screen.getByTestId("layout-logical")).not.toHaveClass("active");
  });

  it("hides the canvas without a tree and in markdown mode", async () => {
    await open({ "GET /api/doc": () => ok(record({ mindTree: null })) });
    expect(screen.queryByTestId("fake-map")).toBeNull();
    expect(document.querySelector(".sv-panes")).toHaveClass("mode-split");
    expect(screen.getByTestId("md-editor")).toBeInTheDocument();
  });

  it("switches modes and exports under the document's name", async () => {
    await open({ "GET /api/doc": () => ok(record()) }, { docPath: "projects/alpha/_index.md" });
    const exportAs = vi.fn(async () => "data:image/svg+xml;base64,AA");
    canvas.handle = { ...({} as MindMapEditorHandle), exportAs };
    view.rerender(<DocumentView {...props({ docPath: "projects/alpha/_index.md" })} />);
    fireEvent.click(screen.getByTestId("btn-export-svg"));
    await settle();
    expect(exportAs).toHaveBeenCalledWith("svg", "_index");
    expect(notify).toHaveBeenCalledWith("Exported SVG");
    // The mode button comes first; the layout button shares its label.
    fireEvent.click(screen.getAllByRole("button", { name: "Mind Map" })[0]);
    expect(screen.queryByTestId("md-editor")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Markdown" }));
    expect(screen.queryByTestId("fake-map")).toBeNull();
    expect(screen.queryByTestId("layout-select")).toBeNull();
  });
});
