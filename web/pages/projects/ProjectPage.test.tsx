import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";
import type { NoteSummary, ProjectHome as ServerHome } from "@sorvanta/contract";
import { asRecord, type RecordParts } from "../shared/recordParts";
import { ProjectPage, type ProjectPageProps } from "./ProjectPage";

// Records as the cases write them: only the parts each one looks at.
type ProjectNote = RecordParts<NoteSummary>;
type ProjectHome = RecordParts<ServerHome>;

const note = (id: string, type: string, extra: Partial<ProjectNote> = {}): ProjectNote => ({
  id,
  type,
  project: "alpha",
  title: `T-${id}`,
  conclusion: `C-${id}`,
  status: "active",
  created: "2025-03-07T10:00:00+01:00",
  by: "human",
  ...extra,
});

function setup(home: ProjectHome | null, extra: Partial<ProjectPageProps> = {}) {
  const log: string[] = [];
  const props: ProjectPageProps = {
    locale: "en",
    currentProject: "alpha",
    projectHome: asRecord<ServerHome>(home),
    onOpenNote: (id) => log.push(`open:${id}`),
    openDocument: (path) => log.push(`doc:${path}`),
    onNewNote: () => log.push("new-note"),
    ...extra,
  };
  const view = render(<ProjectPage {...props} />);
  return { log, ...view };
}

describe("ProjectPage", () => {
  it("draws one card per type in vocabulary order; superseded notes count only in their own card", () => {
    const { container } = setup({
      notes: [
        note("b1", "bug"),
        note("d1", "decision", { by: "codex" }),
        note("x1", "mystery"),
        note("d2", "decision"),
        note("d0", "decision", { status: "superseded", created: "2024-12-31" }),
      ],
    });
    const headings = [...container.querySelectorAll("section.sv-card h3")].map((h) => h.textContent);
    expect(headings).toEqual(["⚖️ DECISION (2)", "🐞 BUG (1)"]);
    expect(screen.getByText("Superseded (1)")).toBeInTheDocument();
    const details = container.querySelector("details") as HTMLDetailsElement;
    expect(details.open).toBe(false);
    expect(details.querySelector(".sv-note-row")?.textContent).toBe("12-31 T-d0 — C-d0");
    expect(screen.queryByTestId("note-card-x1")).not.toBeInTheDocument();
    expect(screen.queryByTestId("note-card-d0")).not.toBeInTheDocument();
  });

  it("a row shows month-day, title, conclusion and the author tag for agents only, and opens the note", async () => {
    const { log } = setup({ notes: [note("d1", "decision", { by: "codex" }), note("d2", "decision")] });
    const row = screen.getByTestId("note-card-d1");
    expect(row.querySelector(".sv-note-date")).toHaveTextContent(/^03-07$/);
    expect(row.querySelector(".sv-note-conc")).toHaveTextContent("— C-d1");
    expect(row.querySelector(".sv-author-tag")).toHaveTextContent("codex");
    expect(screen.getByTestId("note-card-d2").querySelector(".sv-author-tag")).toBeNull();
    await userEvent.click(row);
    expect(log).toEqual(["open:d1"]);
  });

  it("without relPath only the new-note button is offered; with it the index opens in the editor", async () => {
    const first = setup({ notes: [] });
    expect(screen.getAllByRole("button").map((b) => b.textContent)).toEqual(["+ New Note"]);
    await userEvent.click(screen.getByTestId("btn-new-note"));
    expect(first.log).toEqual(["new-note"]);
    first.unmount();

    const second = setup({ relPath: "projects/alpha/_index.md", header: "Status: busy\nNext: ship" });
    await userEvent.click(screen.getByText("🗺️ Open _index.md in Editor / Mind Map"));
    expect(second.log).toEqual(["doc:projects/alpha/_index.md"]);
    expect(second.container.querySelector("pre.sv-home-header")?.textContent).toBe("Status: busy\nNext: ship");
  });

  it.each([
    { locale: "en" as const, project: "alpha", stale: true, heading: "📁 alpha", tag: "Status >7d old" },
    { locale: "zh" as const, project: "library", stale: true, heading: "📚 跨项目知识库", tag: "当前状态超 7 天未更新" },
    { locale: "en" as const, project: "library", stale: false, heading: "📚 Library", tag: null },
  ])("banner of $project in $locale", ({ locale, project, stale, heading, tag }) => {
    const { container } = setup({ statusStale: stale }, { locale, currentProject: project });
    const h2 = container.querySelector(".sv-project-banner h2") as HTMLElement;
    expect(h2.firstChild?.textContent).toBe(heading);
    expect(h2.querySelector(".sv-warn-tag")?.textContent ?? null).toBe(tag);
  });

  it("before any home arrives the banner names the project and no card is drawn", () => {
    const { container } = setup(null);
    expect(container.querySelector("h2")).toHaveTextContent("📁 alpha");
    expect(container.querySelectorAll(".sv-card")).toHaveLength(0);
  });
});

describe("ProjectPage to-dos", () => {
  it("an open to-do has a Done button that closes it without opening it; done ones leave the TODO card", async () => {
    const marked: string[] = [];
    const { container, log } = setup(
      {
        notes: [note("t1", "todo", { conclusion: "" }), note("t2", "todo", { status: "done", conclusion: "" }), note("d1", "decision")],
      },
      { onMarkDone: (id) => marked.push(id) },
    );
    const headings = [...container.querySelectorAll("section.sv-card h3")].map((h) => h.textContent);
    expect(headings).toEqual(["⚖️ DECISION (1)", "☐ TODO (1)"]);
    const row = screen.getByTestId("note-card-t1");
    expect(row.querySelector(".sv-note-conc")).toBeNull();
    expect(screen.queryByTestId("todo-done-d1")).not.toBeInTheDocument();
    await userEvent.click(screen.getByTestId("todo-done-t1"));
    expect(marked).toEqual(["t1"]);
    expect(log).toEqual([]);
    const done = screen.getByTestId("done-todos");
    expect(done.querySelector("summary")).toHaveTextContent("✓ Done (1)");
    expect(done.querySelector(".sv-note-row")).toHaveTextContent("03-07 T-t2");
    expect(screen.queryByTestId("todo-done-t2")).not.toBeInTheDocument();
  });
});
