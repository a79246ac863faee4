import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { requestLines, stubServer, type FakeAnswer, type SeenRequest } from "../shared/fakeServer";
import { InsightsView } from "./InsightsView";
import type { Chain, CleanupFindings } from "@sorvanta/contract";
import type { RecordParts } from "../shared/recordParts";
import type { NoticeOptions } from "../../foundation/useNotice";

afterEach(() => vi.unstubAllGlobals());

// Answers as the cases write them: only the parts each one looks at.
type EvolutionChain = RecordParts<Chain>;
type HygieneFindings = RecordParts<CleanupFindings>;

const step = (id: string, isCurrentHead = false) => ({
  id,
  created: "2025-03-01",
  isCurrentHead,
  title: `Title ${id}`,
  conclusion: `Conclusion ${id}`,
});
const chainABC: EvolutionChain = { headId: "c", steps: [step("a"), step("b"), step("c", true)] };
const chainDE: EvolutionChain = { headId: "e", steps: [step("d"), step("e", true)] };
const findings: HygieneFindings = {
  orphanAssets: [{ path: "projects/a/assets/x.png" }, { path: "projects/a/assets/y.png" }],
  duplicates: [{ noteA: { id: "n1", title: "Use SQLite", project: "alpha" }, noteB: { id: "n2", title: "Use sqlite" }, score: 0.83 }],
  staleTodos: [{ id: "t1", project: "beta", title: "Write notes", ageDays: 30 }],
};

type Routes = Record<string, FakeAnswer | ((request: SeenRequest) => FakeAnswer)>;

/** Merge asks first: answers its question with Merge; other buttons act at once. */
async function confirmMerge(user: ReturnType<typeof userEvent.setup>, button: string) {
  if (button !== "Merge") return;
  await user.click(within(screen.getByRole("group", { name: "Merge" })).getByRole("button", { name: "Merge" }));
}

function serve(routes: Routes): SeenRequest[] {
  return stubServer((request) => {
    const route = routes[`${request.method} ${request.path.split("?")[0]}`];
    if (!route) return { status: 404, body: { error: "unknown call" } };
    return typeof route === "function" ? route(request) : route;
  });
}

const baseRoutes = (extra: Routes = {}): Routes => ({
  "GET /api/evolution": { body: { chains: [chainABC, chainDE] } },
  "GET /api/reports/weekly": { body: { markdown: "# Weekly Report 2025-W10" } },
  "GET /api/cleanup": { body: findings },
  ...extra,
});

function mount(props: { focusNoteId?: string | null; locale?: "en" | "zh" } = {}) {
  const onNotify = vi.fn();
  const onOpenNote = vi.fn();
  const view = render(
    <InsightsView locale={props.locale ?? "en"} focusNoteId={props.focusNoteId ?? null} onNotify={onNotify} onOpenNote={onOpenNote} />,
  );
  return { onNotify, onOpenNote, view, user: userEvent.setup() };
}

const loadLines = ["GET /api/evolution", "GET /api/reports/weekly", "GET /api/cleanup"];

describe("InsightsView loading", () => {
  it("sends the three loads at once and applies them together", async () => {
    const release: Array<() => void> = [];
    const held = (body: unknown) => () =>
      new Promise<FakeAnswer>((resolve) => release.push(() => resolve({ body }))) as unknown as FakeAnswer;
    const seen = serve({
      "GET /api/evolution": held({ chains: [chainABC] }),
      "GET /api/reports/weekly": held({ markdown: "report text" }),
      "GET /api/cleanup": held(findings),
    });
    mount();
    await vi.waitFor(() => expect(requestLines(seen)).toEqual(loadLines));
    release[0]();
    release[1]();
    await Promise.resolve();
    expect(screen.queryByTestId("evo-chain")).toBeNull();
    release[2]();
    expect(await screen.findAllByTestId("evo-chain")).toHaveLength(1);
    expect(screen.getByTestId("weekly-report-md")).toHaveTextContent("report text");
  });

  it("draws each chain as nodes with arrows between them; a click opens the step's note", async () => {
    serve(baseRoutes());
    const { onOpenNote, user } = mount();
    const [abc, de] = await screen.findAllByTestId("evo-chain");
    expect(abc.querySelectorAll(".sv-evo-arrow")).toHaveLength(2);
    expect(de.querySelectorAll(".sv-evo-arrow")).toHaveLength(1);
    const nodes = abc.querySelectorAll(".sv-evo-node");
    expect([...nodes].map((n) => n.className)).toEqual(["sv-evo-node old", "sv-evo-node old", "sv-evo-node current"]);
    expect(within(nodes[2] as HTMLElement).getByText("✓ Current")).toBeInTheDocument();
    expect(within(nodes[0] as HTMLElement).getByText("Superseded")).toBeInTheDocument();
    expect(within(nodes[0] as HTMLElement).getByText("2025-03-01")).toBeInTheDocument();
    await user.click(within(abc).getByText("Title b"));
    expect(onOpenNote).toHaveBeenCalledWith("b");
  });

  it.each([
    ["its chain", { chain: { headId: "s", steps: [step("s", true)] }, chains: [chainABC, chainDE] }, 1, 0],
    ["no chain: the chains", { chains: [chainABC, chainDE] }, 2, 3],
  ])("a focused answer with %s is what shows", async (_name, answer, chainCount, arrows) => {
    const seen = serve(baseRoutes({ "GET /api/evolution": { body: answer } }));
    mount({ focusNoteId: "20250101-a/b" });
    await vi.waitFor(() => expect(screen.getAllByTestId("evo-chain")).toHaveLength(chainCount));
    expect(seen[0].path).toBe("/api/evolution?id=20250101-a%2Fb");
    expect(document.querySelectorAll(".sv-evo-arrow")).toHaveLength(arrows);
  });

  it("loads again when the focus changes, and drops the focus from the call when it is cleared", async () => {
    const seen = serve(baseRoutes());
    const { view } = mount({ focusNoteId: "20250101-aaaaaa" });
    await vi.waitFor(() => expect(seen).toHaveLength(3));
    view.rerender(<InsightsView locale="en" focusNoteId={null} onNotify={() => {}} onOpenNote={() => {}} />);
    await vi.waitFor(() => expect(seen).toHaveLength(6));
    expect(seen.map((r) => r.path).filter((p) => p.startsWith("/api/evolution"))).toEqual([
      "/api/evolution?id=20250101-aaaaaa",
      "/api/evolution",
    ]);
  });

  it("keeps its empty state, without a notice, when one of the three loads fails", async () => {
    const seen = serve(baseRoutes({ "GET /api/cleanup": { status: 500, body: { error: "boom" } } }));
    const { onNotify } = mount();
    await vi.waitFor(() => expect(seen).toHaveLength(3));
    await new Promise((r) => setTimeout(r, 0));
    expect(screen.getByText("No multi-step evolution chains yet.")).toBeInTheDocument();
    expect(screen.getByTestId("weekly-report-md")).toBeEmptyDOMElement();
    expect(screen.getByText("Vault is clean!")).toBeInTheDocument();
    expect(onNotify).not.toHaveBeenCalled();
  });
});

describe("InsightsView hygiene", () => {
  it("lists pairs and stale to-dos, with the orphan button counting the images", async () => {
    serve(baseRoutes());
    const { onOpenNote, user } = mount();
    expect(await screen.findByText("Use SQLite ↔ Use sqlite")).toBeInTheDocument();
    expect(screen.getByText("Similarity: 0.83 · [alpha]")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Clean Orphan Assets (2)" })).toBeInTheDocument();
    const row = screen.getByText("Write notes").closest(".sv-note-row") as HTMLElement;
    expect(row).toHaveTextContent("⏳ [beta] Write notes (30d old)");
    await user.click(row);
    expect(onOpenNote).toHaveBeenCalledWith("t1");
    expect(screen.queryByText("Vault is clean!")).toBeNull();
  });

  it.each<[string, HygieneFindings, boolean, boolean]>([
    ["all three lists empty", { orphanAssets: [], duplicates: [], staleTodos: [] }, true, false],
    ["all three lists absent", {}, true, false],
    ["stale to-dos alone", { staleTodos: findings.staleTodos }, false, false],
    ["orphan images alone", { orphanAssets: findings.orphanAssets }, false, true],
  ])("with %s: clean line %s, orphan button %s", async (_name, answer, cleanLine, button) => {
    const seen = serve(baseRoutes({ "GET /api/cleanup": { body: answer } }));
    mount();
    await vi.waitFor(() => expect(seen).toHaveLength(3));
    await screen.findByText("# Weekly Report 2025-W10");
    expect(screen.queryByText("Vault is clean!") !== null).toBe(cleanLine);
    expect(screen.queryByRole("button", { name: /Clean Orphan Assets/ }) !== null).toBe(button);
  });
});

describe("InsightsView actions", () => {
  it("copies the report, or an empty text when there is none, and always says so", async () => {
    const seen = serve(baseRoutes({ "GET /api/reports/weekly": { status: 500, body: {} } }));
    const { onNotify, user } = mount();
    // After user-event's setup, which puts a clipboard of its own in place.
    const writeText = vi.fn(() => Promise.resolve());
    vi.stubGlobal("navigator", { clipboard: { writeText } });
    await vi.waitFor(() => expect(seen).toHaveLength(3));
    await user.click(screen.getByRole("button", { name: "Copy" }));
    expect(writeText).toHaveBeenCalledWith("");
    expect(onNotify).toHaveBeenCalledWith("Copied Markdown");
  });

  it("says Copied Markdown also without clipboard access", async () => {
    serve(baseRoutes());
    const { onNotify, user } = mount();
    vi.stubGlobal("navigator", {});
    await screen.findByText("# Weekly Report 2025-W10");
    await user.click(screen.getByRole("button", { name: "Copy" }));
    expect(onNotify).toHaveBeenCalledWith("Copied Markdown");
  });

  it("saves the report: only the report block changes, nothing is reloaded", async () => {
    const seen = serve(
      baseRoutes({ "POST /api/reports/weekly": { body: { markdown: "# Saved version", savedPath: "work/weekly-report-2025-W10.md" } } }),
    );
    const { onNotify, user } = mount();
    await screen.findByText("# Weekly Report 2025-W10");
    await user.click(screen.getByTestId("save-weekly-report"));
    expect(await screen.findByText("# Saved version")).toBeInTheDocument();
    expect(onNotify).toHaveBeenCalledWith("Saved to work/weekly-report-2025-W10.md");
    expect(seen.slice(3)).toEqual([{ method: "POST", path: "/api/reports/weekly", body: { saveToWork: true } }]);
    expect(screen.getAllByTestId("evo-chain")).toHaveLength(2);
    expect(screen.getByText("Use SQLite ↔ Use sqlite")).toBeInTheDocument();
  });

  it.each([
    ["Clean Orphan Assets (2)", "POST /api/cleanup/orphan-assets", { body: { removed: ["x", "y"] } }, "Removed 2 orphan images", undefined],
    ["Merge", "POST /api/cleanup/merge", { body: { ok: true } }, "Merged duplicate notes", { keepId: "n1", dropId: "n2" }],
  ])("%s calls the server, notifies and reloads all three", async (button, route, answer, notice, body) => {
    const seen = serve(baseRoutes({ [route]: answer }));
    const { onNotify, user } = mount();
    await user.click(await screen.findByRole("button", { name: button }));
    await confirmMerge(user, button);
    await vi.waitFor(() => expect(seen).toHaveLength(7));
    expect(requestLines(seen.slice(3))).toEqual([route, ...loadLines]);
    expect(seen[3].body).toEqual(body);
    expect(onNotify).toHaveBeenCalledWith(notice);
  });

  it.each([["save-weekly-report", "POST /api/reports/weekly"]])(
    "a failed %s shows no notice and reloads nothing",
    async (button, route) => {
      const seen = serve(baseRoutes({ [route]: { status: 409, body: { error: "no", hint: "Not now" } } }));
      const { onNotify, user } = mount();
      await screen.findByText("Use SQLite ↔ Use sqlite");
      await user.click(button.startsWith("save") ? screen.getByTestId(button) : screen.getByRole("button", { name: button }));
      await vi.waitFor(() => expect(seen).toHaveLength(4));
      await new Promise((r) => setTimeout(r, 0));
      expect(seen).toHaveLength(4);
      expect(onNotify).not.toHaveBeenCalled();
      expect(screen.getByTestId("weekly-report-md")).toHaveTextContent("# Weekly Report 2025-W10");
    },
  );

  it.each([
    ["Clean Orphan Assets (2)", "POST /api/cleanup/orphan-assets"],
    ["Merge", "POST /api/cleanup/merge"],
  ])("a failed %s shows the server's error and hint, and reloads nothing", async (button, route) => {
    const seen = serve(baseRoutes({ [route]: { status: 409, body: { error: "note changed", hint: "Look again and merge once more." } } }));
    const { onNotify, user } = mount();
    await screen.findByText("Use SQLite ↔ Use sqlite");
    await user.click(screen.getByRole("button", { name: button }));
    await confirmMerge(user, button);
    await vi.waitFor(() => expect(onNotify).toHaveBeenCalledWith("note changed: Look again and merge once more.", { tone: "error" }));
    expect(seen).toHaveLength(4);
    expect(onNotify).toHaveBeenCalledTimes(1);
  });

  it("asks before merging, naming the note that stays; Cancel sends nothing", async () => {
    const seen = serve(baseRoutes());
    const { user } = mount();
    await user.click(await screen.findByRole("button", { name: "Merge" }));
    const question = screen.getByRole("group", { name: "Merge" });
    expect(question).toHaveTextContent("Merge “Use sqlite” into “Use SQLite”? “Use SQLite” stays");
    await user.click(within(question).getByRole("button", { name: "Cancel" }));
    expect(screen.queryByRole("group", { name: "Merge" })).toBeNull();
    expect(seen).toHaveLength(3);
  });

  it("offers Undo after a merge, which sends the answer's record back and reloads", async () => {
    const undo = { action: "Merged", files: [{ path: "a.md", before: { kind: "none" }, beforeHash: null, afterHash: "c".repeat(64) }] };
    const seen = serve(
      baseRoutes({ "POST /api/cleanup/merge": { body: { ok: true, undo } }, "POST /api/undo": { body: { ok: true, restored: [] } } }),
    );
    const { onNotify, user } = mount();
    await user.click(await screen.findByRole("button", { name: "Merge" }));
    await confirmMerge(user, "Merge");
    await vi.waitFor(() => expect(onNotify).toHaveBeenCalledWith("Merged duplicate notes", expect.anything()));
    const options = onNotify.mock.calls[0][1] as NoticeOptions;
    expect(options.action?.label).toBe("Undo");
    await options.action?.run();
    await vi.waitFor(() => expect(onNotify).toHaveBeenLastCalledWith("Undone"));
    expect(seen.find((r) => r.path === "/api/undo")?.body).toEqual({ undo });
  });

  it("speaks Chinese where the page has Chinese texts", async () => {
    serve(baseRoutes({ "GET /api/evolution": { body: { chains: [] } }, "GET /api/cleanup": { body: {} } }));
    mount({ locale: "zh" });
    expect(await screen.findByText("暂无多步推翻链（当新结论推翻旧笔记 supersedes 时自动串联）。")).toBeInTheDocument();
    expect(screen.getByText("🧬 结论演变视图（Supersedes 推翻链）")).toBeInTheDocument();
    expect(screen.getByTestId("save-weekly-report")).toHaveTextContent("存入 work/");
    expect(screen.getByText("笔记库非常干净，无重复或孤儿资产。")).toBeInTheDocument();
  });
});
