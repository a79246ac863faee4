import type { JournalEntry, TimelineData as ServerTimeline } from "@sorvanta/contract";
import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { describe, expect, it } from "vitest";
import { emptyTimelineFilters, type TimelineFilters } from "./filters";
import { asRecord, type RecordParts } from "../shared/recordParts";
import { TimelinePage } from "./TimelinePage";

// Answers as the cases write them: only the parts each one looks at; journal lines as the journal
// gives them, raw line included.
type TimelineData = RecordParts<Omit<ServerTimeline, "journals"> & { journals: JournalEntry[] }>;

const NOW = new Date(2025, 2, 7, 15, 0);

/** Holds the filters like the shell and records every change it is handed. */
function Host({ data, start, changes }: { data: TimelineData | null; start: Partial<TimelineFilters>; changes: TimelineFilters[] }) {
  const [filters, setFilters] = useState<TimelineFilters>({ ...emptyTimelineFilters, ...start });
  return (
    <TimelinePage
      locale="en"
      timelineData={asRecord<ServerTimeline>(data)}
      timelineFilters={filters}
      onTimelineFiltersChange={(next) => {
        changes.push(next);
        setFilters(next);
      }}
      onOpenNote={() => {}}
      now={NOW}
    />
  );
}

const cell = (day: string) => document.querySelector(`[data-day="${day}"]`) as HTMLElement;

describe("TimelinePage heatmap", () => {
  it("draws 112 cells ending today, coloured by level, with day: count tooltips", () => {
    render(<Host data={{ heatmap: { "2025-03-07": 1, "2025-03-06": 3, "2025-03-05": 9 } }} start={{}} changes={[]} />);
    const cells = document.querySelectorAll(".sv-heat-cell");
    expect(cells).toHaveLength(112);
    expect([...cells].slice(-4).map((c) => c.className)).toEqual([
      "sv-heat-cell lv-0",
      "sv-heat-cell lv-3",
      "sv-heat-cell lv-2",
      "sv-heat-cell lv-1",
    ]);
    expect(cells[111]).toHaveAttribute("title", "2025-03-07: 1");
    expect(cells[0]).toHaveAttribute("title", "2024-11-16: 0");
  });

  it("a click chooses the day and a second click clears it, keeping the other filters", async () => {
    const changes: TimelineFilters[] = [];
    const user = userEvent.setup();
    render(<Host data={{}} start={{ project: "alpha", type: "bug", agent: "codex", commit: "abc" }} changes={changes} />);
    await user.click(cell("2025-03-01"));
    expect(changes.at(-1)).toEqual({
      project: "alpha",
      type: "bug",
      agent: "codex",
      commit: "abc",
      since: "2025-03-01",
      until: "2025-03-01",
    });
    expect(cell("2025-03-01")).toHaveClass("selected");
    await user.click(cell("2025-03-01"));
    expect(changes.at(-1)).toEqual({ project: "alpha", type: "bug", agent: "codex", commit: "abc", since: "", until: "" });
    expect(cell("2025-03-01")).not.toHaveClass("selected");
  });

  it("clicking another day moves the choice there", async () => {
    const changes: TimelineFilters[] = [];
    render(<Host data={{}} start={{ since: "2025-03-01", until: "2025-03-01" }} changes={changes} />);
    await userEvent.click(cell("2025-03-02"));
    expect(changes).toEqual([{ ...emptyTimelineFilters, since: "2025-03-02", until: "2025-03-02" }]);
  });
});

describe("TimelinePage filters", () => {
  it.each([
    { start: {}, shown: false },
    { start: { since: "2025-03-01", until: "2025-03-01" }, shown: true },
    { start: { commit: "abc" }, shown: true },
  ])("Clear is shown: $shown for $start", ({ start, shown }) => {
    render(<Host data={{}} start={start} changes={[]} />);
    expect(screen.queryByRole("button", { name: "Clear" }) !== null).toBe(shown);
  });

  it("Clear empties all six filters at once", async () => {
    const changes: TimelineFilters[] = [];
    render(
      <Host
        data={{}}
        start={{ project: "p", type: "bug", agent: "a", commit: "c", since: "2025-03-01", until: "2025-03-01" }}
        changes={changes}
      />,
    );
    await userEvent.click(screen.getByRole("button", { name: "Clear" }));
    expect(changes).toEqual([emptyTimelineFilters]);
    expect(screen.queryByRole("button", { name: "Clear" })).not.toBeInTheDocument();
  });

  it("without facets the menus hold only their first option; the type menu always lists the eight types", () => {
    render(<Host data={{}} start={{}} changes={[]} />);
    const options = (name: string) =>
      within(screen.getByRole("combobox", { name }))
        .getAllByRole("option")
        .map((o) => o.textContent);
    expect(options("Project")).toEqual(["All projects"]);
    expect(options("Author")).toEqual(["All authors"]);
    expect(options("Commit")).toEqual(["All commits"]);
    expect(options("Type")).toEqual(["All types", "decision", "bug", "experiment", "paper", "idea", "til", "todo", "log"]);
  });

  it("menus offer the answer's facets and write their filter", async () => {
    const changes: TimelineFilters[] = [];
    const data: TimelineData = { facets: { projects: ["alpha", "beta"], agents: ["codex"], commits: ["abc123"] } };
    render(<Host data={data} start={{}} changes={changes} />);
    await userEvent.selectOptions(screen.getByRole("combobox", { name: "Project" }), "beta");
    await userEvent.selectOptions(screen.getByRole("combobox", { name: "Author" }), "codex");
    await userEvent.selectOptions(screen.getByRole("combobox", { name: "Commit" }), "abc123");
    expect(changes.at(-1)).toEqual({ ...emptyTimelineFilters, project: "beta", agent: "codex", commit: "abc123" });
  });
});

describe("TimelinePage lists", () => {
  it("lists notes and journal lines with their counts; journal rows carry no actions", async () => {
    const opened: string[] = [];
    const data: TimelineData = {
      notes: [{ id: "n1", type: "bug", project: "alpha", title: "Crash", conclusion: "fixed", created: "2025-03-06" }],
      journals: [
        { date: "2025-03-06", time: "10:00", symbol: "🐞", project: "alpha", text: "saw it", link: "n1", author: "codex", raw: "r" },
      ],
    };
    render(
      <TimelinePage
        locale="zh"
        timelineData={asRecord<ServerTimeline>(data)}
        timelineFilters={emptyTimelineFilters}
        onTimelineFiltersChange={() => {}}
        onOpenNote={(id) => opened.push(id)}
        now={NOW}
      />,
    );
    expect(screen.getByText("近 16 周活动热力图（点击日期筛选）")).toBeInTheDocument();
    expect(screen.getByText("Notes (1)")).toBeInTheDocument();
    expect(screen.getByText("Journal (1)")).toBeInTheDocument();
    const row = document.querySelector(".sv-journal-row") as HTMLElement;
    expect(row.textContent).toBe("2025-03-06 10:00🐞[alpha]saw it");
    expect(within(row).queryByRole("button")).toBeNull();
    await userEvent.click(screen.getByText("[alpha] Crash"));
    expect(opened).toEqual(["n1"]);
  });
});
