import type { SearchHit as ServerHit } from "@sorvanta/contract";
import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useEffect, useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { emptySearchFilters, type SearchFilters } from "./filters";
import { requestLines, stubServer } from "../shared/fakeServer";
import { runSearch } from "./runSearch";
import { SearchPage } from "./SearchPage";

afterEach(() => vi.unstubAllGlobals());

// Hits as the cases write them: the page shows whatever source it is handed ("keyword" here).
type SearchHit = Omit<ServerHit, "matchSource" | "by" | "status"> & { matchSource: string };
const asHits = (hits: SearchHit[]) => hits as ServerHit[];

const hit = (id: string, extra: Partial<SearchHit> = {}): SearchHit => ({
  id,
  type: "bug",
  project: "alpha",
  created: "2025-03-07",
  matchSource: "keyword",
  score: 0,
  title: `Title ${id}`,
  conclusion: `Conclusion ${id}`,
  ...extra,
});

/** The shell's share of the search page: its state and the page-data rule (search on every change). */
function SearchHost({ opened }: { opened: string[] }) {
  const [query, setQuery] = useState("");
  const [filters, setFilters] = useState<SearchFilters>(emptySearchFilters);
  const [hits, setHits] = useState<SearchHit[]>([]);
  const search = () => void runSearch(query, filters).then(setHits, () => {});
  useEffect(search, [query, filters]);
  return (
    <SearchPage
      locale="en"
      projects={["alpha", "beta"]}
      searchQuery={query}
      onSearchQueryChange={setQuery}
      searchFilters={filters}
      onSearchFiltersChange={setFilters}
      searchHits={asHits(hits)}
      onRunSearch={search}
      onOpenNote={(id) => opened.push(id)}
    />
  );
}

describe("SearchPage in the shell's page-data loop", () => {
  it("every keystroke and filter change searches at once, and the hits follow", async () => {
    const seen = stubServer(({ path }) => ({
      body: path.includes("q=data+l") ? [hit("n1", { title: "Lost writes", score: 3.5 })] : [],
    }));
    const opened: string[] = [];
    const user = userEvent.setup();
    render(<SearchHost opened={opened} />);
    await vi.waitFor(() => expect(requestLines(seen)).toEqual(["GET /api/search?"]));
    expect(screen.getByText("No matching notes.")).toBeInTheDocument();
    await user.type(screen.getByTestId("search-input"), "data l");
    await screen.findByText("Lost writes");
    expect(seen).toHaveLength(7);
    await user.selectOptions(screen.getByRole("combobox", { name: "Type" }), "bug");
    await vi.waitFor(() => expect(seen.at(-1)?.path).toBe("/api/search?q=data+l&type=bug"));
    await user.click(screen.getByRole("button", { name: "Recall & Search" }));
    await vi.waitFor(() => expect(seen).toHaveLength(9));
    await user.click(screen.getByText("Lost writes"));
    expect(opened).toEqual(["n1"]);
  });

  it("a failed search keeps the hits shown", async () => {
    let fail = false;
    stubServer(() => (fail ? { status: 500, body: { error: "down" } } : { body: [hit("n1")] }));
    const user = userEvent.setup();
    render(<SearchHost opened={[]} />);
    await screen.findByText("Title n1");
    fail = true;
    await user.type(screen.getByTestId("search-input"), "x");
    await vi.waitFor(() => expect(screen.getByTestId("search-input")).toHaveValue("x"));
    expect(screen.getByText("Title n1")).toBeInTheDocument();
  });
});

describe("SearchPage content", () => {
  function renderPage(hits: SearchHit[], locale: "en" | "zh" = "en") {
    const changes: SearchFilters[] = [];
    render(
      <SearchPage
        locale={locale}
        projects={["alpha", "beta"]}
        searchQuery=""
        onSearchQueryChange={() => {}}
        searchFilters={emptySearchFilters}
        onSearchFiltersChange={(next) => changes.push(next)}
        searchHits={asHits(hits)}
        onRunSearch={() => {}}
        onOpenNote={() => {}}
      />,
    );
    return changes;
  }

  it.each([
    { score: 0, badge: "keyword" },
    { score: 3.5, badge: "keyword (3.5)" },
  ])("a hit with score $score shows the badge '$badge'", ({ score, badge }) => {
    renderPage([hit("n1", { score })]);
    const badgeEl = document.querySelector(".sv-source-badge") as HTMLElement;
    expect(badgeEl.textContent).toBe(badge);
    expect(badgeEl).toHaveClass("sv-source-badge", "keyword");
  });

  it("the meta line shows symbol, project/type and date; an unknown type shows no symbol", () => {
    renderPage([hit("n1"), hit("n2", { type: "mystery" })]);
    const metas = [...document.querySelectorAll(".sv-note-meta > span:first-child")].map((m) => m.textContent);
    expect(metas).toEqual(["🐞 alpha/bug · 2025-03-07", " alpha/mystery · 2025-03-07"]);
  });

  it.each([
    { locale: "en" as const, mark: "superseded", tip: "Superseded by Title n1 →" },
    { locale: "zh" as const, mark: "已被取代", tip: "已被取代，新笔记：Title n1 →" },
  ])("a superseded hit carries a small mark naming its replacement ($locale)", ({ locale, mark, tip }) => {
    const superseded = { status: "superseded", supersededBy: { id: "n1", title: "Title n1" } };
    renderPage([hit("n1"), { ...hit("n0"), ...superseded } as SearchHit], locale);
    expect(screen.queryByTestId("superseded-mark-n1")).not.toBeInTheDocument();
    const markEl = screen.getByTestId("superseded-mark-n0");
    expect(markEl).toHaveTextContent(mark);
    expect(markEl).toHaveAttribute("title", tip);
  });

  it("filter menus list the bootstrap projects and the eight types; text filters write as typed", async () => {
    const changes = renderPage([], "zh");
    const options = (name: string) =>
      within(screen.getByRole("combobox", { name }))
        .getAllByRole("option")
        .map((o) => o.textContent);
    expect(options("Project")).toEqual(["全部项目", "alpha", "beta"]);
    expect(options("Type")).toEqual(["全部类型", "decision", "bug", "experiment", "paper", "idea", "til", "todo", "log"]);
    await userEvent.type(screen.getByPlaceholderText("Agent (e.g. claude-code)"), " ");
    await userEvent.selectOptions(screen.getByRole("combobox", { name: "Project" }), "beta");
    expect(changes).toEqual([
      { ...emptySearchFilters, agent: " " },
      { ...emptySearchFilters, project: "beta" },
    ]);
    expect(screen.getByPlaceholderText("用大白话问，如「上个月修过的并发丢数据问题」或「warmup 发散实验」…")).toBeInTheDocument();
  });
});
