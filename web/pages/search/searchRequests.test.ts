import { afterEach, describe, expect, it, vi } from "vitest";
import { emptySearchFilters, emptyTimelineFilters } from "./filters";
import { requestLines, stubServer } from "../shared/fakeServer";
import { loadTimeline } from "./loadTimeline";
import { runSearch } from "./runSearch";

afterEach(() => vi.unstubAllGlobals());

describe("runSearch", () => {
  it.each([
    { query: "data loss", filters: { type: "bug" }, path: "/api/search?q=data+loss&type=bug" },
    { query: "   ", filters: { project: "alpha" }, path: "/api/search?project=alpha" },
    { query: "", filters: {}, path: "/api/search?" },
    {
      query: "  a&b ",
      filters: { project: "p", type: "idea", agent: " claude code", commit: "ab12 " },
      path: "/api/search?q=a%26b&project=p&type=idea&agent=+claude+code&commit=ab12+",
    },
    { query: "并发 丢数据", filters: {}, path: "/api/search?q=%E5%B9%B6%E5%8F%91+%E4%B8%A2%E6%95%B0%E6%8D%AE" },
  ])("'$query' with $filters asks $path", async ({ query, filters, path }) => {
    const hits = [{ id: "n1" }];
    const seen = stubServer(() => ({ body: hits }));
    await expect(runSearch(query, { ...emptySearchFilters, ...filters })).resolves.toEqual(hits);
    expect(requestLines(seen)).toEqual([`GET ${path}`]);
  });

  it("a failed search fails, so the shell keeps its hits", async () => {
    stubServer(() => ({ status: 500, body: { error: "index broken" } }));
    await expect(runSearch("x", emptySearchFilters)).rejects.toThrow("index broken");
  });
});

describe("loadTimeline", () => {
  it.each([
    { filters: {}, path: "/api/timeline?" },
    { filters: { since: "2025-03-07", until: "2025-03-07" }, path: "/api/timeline?since=2025-03-07&until=2025-03-07" },
    {
      filters: { until: "2025-03-07", since: "2025-03-07", commit: "abc", agent: "codex", type: "bug", project: "my proj" },
      path: "/api/timeline?project=my+proj&type=bug&agent=codex&commit=abc&since=2025-03-07&until=2025-03-07",
    },
  ])("$filters asks $path", async ({ filters, path }) => {
    const seen = stubServer(() => ({ body: { heatmap: {} } }));
    await expect(loadTimeline({ ...emptyTimelineFilters, ...filters })).resolves.toEqual({ heatmap: {} });
    expect(requestLines(seen)).toEqual([`GET ${path}`]);
  });
});
