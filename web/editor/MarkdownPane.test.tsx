import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { uiTexts } from "../foundation/texts";
import { installDocServer, ok, type SentRequest } from "./fakeDocServer";
import { MarkdownPane } from "./MarkdownPane";
import type { DocumentSession } from "./useDocumentSession";

const PATH = "projects/alpha/notes/plan.md";

function session(over: Partial<DocumentSession> = {}): DocumentSession {
  return {
    shownPath: PATH,
    content: "ab",
    layout: "logicalStructure",
    readonly: false,
    tree: null,
    warnings: [],
    lint: null,
    related: null,
    linkPreviews: [],
    saveStatus: "saved",
    draftFile: null,
    clearDraft: vi.fn(),
    typeText: vi.fn(),
    replaceText: vi.fn(),
    changeLayout: vi.fn(),
    saveTree: vi.fn(),
    saveViewState: vi.fn(),
    ...over,
  };
}

const image = (name: string) => new File([new Uint8Array([137, 80, 78, 71])], name, { type: "image/png" });
const pdf = new File(["%PDF"], "paper.pdf", { type: "application/pdf" });

function clipboard(files: File[], text = "") {
  return { files, getData: (type: string) => (type === "text/plain" ? text : "") };
}

/** The server answers each upload with markdown naming the file it got, or fails for "bad". */
function uploads() {
  let n = 0;
  return installDocServer({
    "POST /api/assets/paste": (request: SentRequest) => {
      n += 1;
      const body = request.body as { data_url: string };
      if (body.data_url.endsWith(btoa("fail"))) return { status: 413, body: { hint: "Image too large" } };
      return ok({ path: `assets/${n}.png`, markdown: `![](assets/${n}.png)`, warnings: n === 1 ? ["Stored once"] : [] });
    },
  });
}

async function settleUploads() {
  await act(async () => {
    await new Promise((r) => setTimeout(r, 50));
  });
}

afterEach(() => vi.unstubAllGlobals());

function mount(s: DocumentSession, notify = vi.fn()) {
  render(<MarkdownPane docPath={PATH} texts={uiTexts.en} session={s} onNotify={notify} />);
  const area = screen.getByTestId("md-editor") as HTMLTextAreaElement;
  area.setSelectionRange(1, 1);
  return { area, notify };
}

describe("images in the text editor", () => {
  it("uploads a pasted image and inserts its markdown at the caret, saving at once", async () => {
    const server = uploads();
    const s = session();
    const { area, notify } = mount(s);
    const pasted = fireEvent.paste(area, { clipboardData: clipboard([image("a.png")]) });
    expect(pasted).toBe(false);
    await settleUploads();
    expect(server.sent("POST", "/api/assets/paste")[0].body).toEqual({
      target_path: PATH,
      data_url: expect.stringMatching(/^data:image\/png;base64,/),
    });
    expect(s.replaceText).toHaveBeenCalledWith("a![](assets/1.png)b");
    expect(notify).toHaveBeenCalledWith("Stored once");
  });

  it("leaves a paste holding text as well to the editor", async () => {
    const server = uploads();
    const { area } = mount(session());
    expect(fireEvent.paste(area, { clipboardData: clipboard([image("a.png")], "words") })).toBe(true);
    await settleUploads();
    expect(server.requests).toHaveLength(0);
  });

  it("uploads only the images of a drop, in order, joined by line breaks", async () => {
    const server = uploads();
    const s = session();
    const { area } = mount(s);
    const dropped = fireEvent.drop(area, { dataTransfer: { files: [image("one.png"), pdf, image("two.png")] } });
    expect(dropped).toBe(false);
    await settleUploads();
    expect(server.sent("POST", "/api/assets/paste")).toHaveLength(2);
    expect(s.replaceText).toHaveBeenCalledWith("a![](assets/1.png)\n![](assets/2.png)b");
  });

  it("reports a failed file and still inserts the others", async () => {
    uploads();
    const s = session();
    const { area, notify } = mount(s);
    const failing = new File(["fail"], "fail.png", { type: "image/png" });
    fireEvent.drop(area, { dataTransfer: { files: [image("one.png"), failing, image("three.png")] } });
    await settleUploads();
    expect(notify).toHaveBeenCalledWith("Image too large");
    expect(s.replaceText).toHaveBeenCalledWith("a![](assets/1.png)\n![](assets/3.png)b");
  });

  it("takes a drop without images as the editor's own", () => {
    const server = uploads();
    const { area } = mount(session());
    expect(fireEvent.drop(area, { dataTransfer: { files: [pdf] } })).toBe(true);
    expect(server.requests).toHaveLength(0);
  });

  it("inserts nothing into the next document when the view moved on during the upload", async () => {
    uploads();
    const s = session();
    const notify = vi.fn();
    const { rerender } = render(<MarkdownPane docPath={PATH} texts={uiTexts.en} session={s} onNotify={notify} />);
    fireEvent.drop(screen.getByTestId("md-editor"), { dataTransfer: { files: [image("one.png")] } });
    rerender(<MarkdownPane docPath="projects/alpha/notes/next.md" texts={uiTexts.en} session={s} onNotify={notify} />);
    await settleUploads();
    expect(s.replaceText).not.toHaveBeenCalled();
  });

  it("uploads nothing for a read-only document", async () => {
    const server = uploads();
    const s = session({ readonly: true });
    const { area } = mount(s);
    fireEvent.drop(area, { dataTransfer: { files: [image("one.png")] } });
    await settleUploads();
    expect(server.requests).toHaveLength(0);
    expect(s.replaceText).not.toHaveBeenCalled();
  });
});
