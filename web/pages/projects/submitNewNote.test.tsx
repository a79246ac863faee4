import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { initialNewNoteDraft, type NewNoteDraft } from "./newNoteDraft";
import { stubServer } from "../shared/fakeServer";
import { NewNoteForm } from "./NewNoteForm";
import { submitNewNote } from "./submitNewNote";

afterEach(() => vi.unstubAllGlobals());

const draft = (extra: Partial<NewNoteDraft>): NewNoteDraft => ({ ...initialNewNoteDraft, ...extra });

describe("submitNewNote", () => {
  it.each([
    { name: "a cue of spaces is left out", cue: "   ", expected: {} },
    { name: "a cue with text is sent trimmed", cue: "  why 1200?  ", expected: { cue: "why 1200?" } },
  ])("$name", async ({ cue, expected }) => {
    const seen = stubServer(() => ({ body: { id: "20250307-abcdef" } }));
    const ops = { onClose: vi.fn(), onDraftChange: vi.fn(), onOpenNote: vi.fn(), onNotify: vi.fn() };
    await submitNewNote(
      "library",
      draft({ type: "bug", title: "  Lost writes ", conclusion: " fsync missing ", bulletsText: "- a\n*b\n\n", cue }),
      ops,
    );
    expect(seen).toEqual([
      {
        method: "POST",
        path: "/api/notes",
        body: { project: "library", type: "bug", title: "Lost writes", conclusion: "fsync missing", bullets: ["a", "*b"], ...expected },
      },
    ]);
    expect(ops.onClose).toHaveBeenCalledOnce();
    expect(ops.onDraftChange).toHaveBeenCalledWith(initialNewNoteDraft);
    expect(ops.onOpenNote).toHaveBeenCalledWith("20250307-abcdef");
    expect(ops.onNotify).not.toHaveBeenCalled();
  });

  it.each([
    {
      name: "the server's hint",
      fail: () => stubServer(() => ({ status: 400, body: { hint: "Title too long" } })),
      message: "Title too long",
    },
    { name: "the status without a message", fail: () => stubServer(() => ({ status: 400, body: {} })), message: "HTTP 400" },
    {
      name: "the fallback for a failure without text",
      fail: () => vi.stubGlobal("fetch", () => Promise.reject(new TypeError(""))),
      message: "Note validation failed",
    },
  ])("a failure notifies $name and keeps the form", async ({ fail, message }) => {
    fail();
    const ops = { onClose: vi.fn(), onDraftChange: vi.fn(), onOpenNote: vi.fn(), onNotify: vi.fn() };
    await submitNewNote("alpha", draft({ title: "t", conclusion: "c" }), ops);
    expect(ops.onNotify).toHaveBeenCalledWith(message);
    expect(ops.onClose).not.toHaveBeenCalled();
    expect(ops.onDraftChange).not.toHaveBeenCalled();
    expect(ops.onOpenNote).not.toHaveBeenCalled();
  });
});

/** Keeps `newNoteOpen` and `newNoteDraft` like the shell does. */
function FormHost({ opened, project }: { opened: string[]; project: string }) {
  const [open, setOpen] = useState(true);
  const [current, setCurrent] = useState<NewNoteDraft>(initialNewNoteDraft);
  return (
    <>
      <button type="button" onClick={() => setOpen(true)}>
        reopen
      </button>
      {open && (
        <NewNoteForm
          locale="en"
          currentProject={project}
          draft={current}
          onDraftChange={setCurrent}
          onClose={() => setOpen(false)}
          onOpenNote={(id) => opened.push(id)}
          onNotify={(message) => opened.push(`notice:${message}`)}
        />
      )}
    </>
  );
}

describe("NewNoteForm", () => {
  it("creates the note in the shown project, closes, opens it, and starts afresh next time", async () => {
    const seen = stubServer(() => ({ body: { id: "20250307-000001" } }));
    const opened: string[] = [];
    const user = userEvent.setup();
    render(<FormHost opened={opened} project="alpha" />);
    expect(screen.getByText("+ New Note · [alpha]")).toBeInTheDocument();
    await user.selectOptions(screen.getByRole("combobox", { name: "Type" }), "decision");
    await user.type(screen.getByTestId("new-note-title"), "Use SQLite");
    await user.type(screen.getByTestId("new-note-conclusion"), "Simpler ops");
    await user.type(screen.getByTestId("new-note-bullets"), "- small{Enter}+  fast");
    await user.click(screen.getByTestId("new-note-submit"));
    await vi.waitFor(() => expect(opened).toEqual(["20250307-000001"]));
    expect(seen[0].body).toEqual({
      project: "alpha",
      type: "decision",
      title: "Use SQLite",
      conclusion: "Simpler ops",
      bullets: ["small", "fast"],
    });
    expect(screen.queryByTestId("new-note-title")).not.toBeInTheDocument();
    await user.click(screen.getByText("reopen"));
    expect(screen.getByRole("combobox", { name: "Type" })).toHaveValue("experiment");
    expect(screen.getByTestId("new-note-title")).toHaveValue("");
    expect(screen.getByTestId("new-note-bullets")).toHaveValue("");
  });

  it("Cancel and the backdrop close the form and keep its content; clicks inside do not close it", async () => {
    const user = userEvent.setup();
    const { container } = render(<FormHost opened={[]} project="alpha" />);
    await user.type(screen.getByTestId("new-note-title"), "Draft title");
    await user.click(screen.getByTestId("new-note-conclusion"));
    expect(screen.getByTestId("new-note-title")).toBeInTheDocument();
    await user.click(screen.getByText("Cancel"));
    expect(screen.queryByTestId("new-note-title")).not.toBeInTheDocument();
    await user.click(screen.getByText("reopen"));
    expect(screen.getByTestId("new-note-title")).toHaveValue("Draft title");
    await user.click(container.querySelector(".sv-modal-backdrop") as HTMLElement);
    expect(screen.queryByTestId("new-note-title")).not.toBeInTheDocument();
  });

  it("the browser's own checks hold back an empty title and cap the lengths", async () => {
    const seen = stubServer(() => ({ body: { id: "x" } }));
    render(<FormHost opened={[]} project="alpha" />);
    expect(screen.getByTestId("new-note-title")).toBeRequired();
    expect(screen.getByTestId("new-note-title")).toHaveAttribute("maxLength", "60");
    expect(screen.getByTestId("new-note-conclusion")).toBeRequired();
    expect(screen.getByTestId("new-note-conclusion")).toHaveAttribute("maxLength", "120");
    await userEvent.click(screen.getByTestId("new-note-submit"));
    expect(seen).toEqual([]);
  });
});
