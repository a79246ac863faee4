import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { requestLines as allRequestLines, stubServer, type FakeAnswer, type SeenRequest } from "../shared/fakeServer";
import { CardsView } from "./CardsView";
import type { CardRecord, CardsAnswer as ServerAnswer } from "@sorvanta/contract";
import type { RecordParts } from "../shared/recordParts";

afterEach(() => vi.unstubAllGlobals());

// The card flow's requests; the prediction scores below the card load on their own.
const cardRequests = (seen: readonly SeenRequest[]) => seen.filter((r) => r.path !== "/api/cards/accuracy");
const requestLines = (seen: readonly SeenRequest[]) => allRequestLines(cardRequests(seen));

// Answers as the cases write them: only the parts each one looks at.
type RecallCard = RecordParts<CardRecord>;
type CardsAnswer = RecordParts<ServerAnswer>;

const card = (noteId: string, extra: Partial<RecallCard> = {}): RecallCard => ({
  noteId,
  project: "alpha",
  type: "decision",
  schedule: { intervalDays: 6, easeFactor: 2.36 },
  prompt: `Question ${noteId}?`,
  title: `Title ${noteId}`,
  conclusion: `Conclusion ${noteId}`,
  bullets: ["point one", "point two"],
  ...extra,
});

/** Answers GET /api/cards from a queue of answers (the last one repeats) and reviews with `review`. */
function serve(answers: CardsAnswer[], review: FakeAnswer = { body: { ok: true } }) {
  let next = 0;
  return stubServer(({ method, path }) => {
    if (method === "GET" && path === "/api/cards") return { body: answers[Math.min(next++, answers.length - 1)] };
    if (method === "POST" && path.startsWith("/api/cards/")) return review;
    return { status: 404, body: { error: "unknown" } };
  });
}

function mount(locale: "en" | "zh" = "en") {
  const onNotify = vi.fn();
  const onOpenNote = vi.fn();
  render(<CardsView locale={locale} onNotify={onNotify} onOpenNote={onOpenNote} />);
  return { onNotify, onOpenNote, user: userEvent.setup() };
}

const box = () => screen.getByTestId("flashcard-box");

describe("CardsView", () => {
  it("shows the first card face down; a click turns it over and back", async () => {
    serve([{ cards: [card("20250101-aaaaaa"), card("20250101-bbbbbb")], stats: { dueToday: 2, reviewedToday: 1, mastered: 4 } }]);
    const { user } = mount();
    expect(await screen.findByText("Question 20250101-aaaaaa?")).toBeInTheDocument();
    expect(screen.getByText("Due: 2")).toBeInTheDocument();
    expect(screen.getByText("Reviewed Today: 1")).toBeInTheDocument();
    expect(screen.getByText("Mastered (≥21d): 4")).toBeInTheDocument();
    expect(within(box()).getByText("[alpha] · decision")).toBeInTheDocument();
    expect(within(box()).getByText("SM-2 · Interval: 6d · EF 2.36")).toBeInTheDocument();
    expect(screen.getByTestId("flashcard-reveal-hint")).toHaveTextContent("Click card to reveal conclusion");
    expect(screen.queryByTestId("flashcard-Actions")).toBeNull();

    await user.click(box());
    const back = screen.getByTestId("flashcard-answer");
    expect(within(back).getByText("Title 20250101-aaaaaa").tagName).toBe("STRONG");
    expect(
      within(back)
        .getAllByRole("listitem")
        .map((li) => li.textContent),
    ).toEqual(["point one", "point two"]);
    const grades = within(screen.getByTestId("flashcard-Actions")).getAllByRole("button");
    expect(grades.map((b) => b.textContent)).toEqual(["Again (1d)", "Hard", "Good", "Easy"]);
    expect(grades[0]).toHaveClass("danger");
    expect(screen.getByTestId("card-grade-good")).toHaveClass("primary");

    await user.click(box());
    expect(screen.queryByTestId("flashcard-answer")).toBeNull();
    expect(screen.getByTestId("flashcard-reveal-hint")).toBeInTheDocument();
  });

  it("grades the card, notifies, reloads, and the next card starts face down even when it is the same card", async () => {
    const same = card("20250101-a/b");
    const seen = serve([{ cards: [same] }, { cards: [same] }]);
    const { onNotify, user } = mount();
    await user.click(await screen.findByTestId("flashcard-box"));
    await user.click(screen.getByRole("button", { name: "Hard" }));
    await vi.waitFor(() =>
      expect(requestLines(seen)).toEqual(["GET /api/cards", "POST /api/cards/20250101-a%2Fb/review", "GET /api/cards"]),
    );
    expect(cardRequests(seen)[1].body).toEqual({ rating: "hard" });
    expect(onNotify).toHaveBeenCalledWith("Reviewed: hard");
    await vi.waitFor(() => expect(screen.getByTestId("flashcard-reveal-hint")).toBeInTheDocument());
    expect(screen.queryByTestId("flashcard-Actions")).toBeNull();
  });

  it("keeps the card face up without a notice or reload when the review fails, and lets it be graded again", async () => {
    const seen = serve([{ cards: [card("20250101-aaaaaa")] }], { status: 500, body: { error: "boom" } });
    const { onNotify, user } = mount();
    await user.click(await screen.findByTestId("flashcard-box"));
    await user.click(screen.getByTestId("card-grade-good"));
    await vi.waitFor(() => expect(screen.getByTestId("card-grade-good")).toBeEnabled());
    expect(screen.getByTestId("flashcard-answer")).toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "Easy" }));
    await vi.waitFor(() => expect(requestLines(seen)).toHaveLength(3));
    expect(requestLines(seen)).toEqual([
      "GET /api/cards",
      "POST /api/cards/20250101-aaaaaa/review",
      "POST /api/cards/20250101-aaaaaa/review",
    ]);
    expect(onNotify).not.toHaveBeenCalled();
  });

  it("opens the note without turning the card", async () => {
    serve([{ cards: [card("20250101-aaaaaa", { bullets: [] })] }]);
    const { onOpenNote, user } = mount();
    await user.click(await screen.findByTestId("flashcard-box"));
    expect(within(screen.getByTestId("flashcard-answer")).queryByRole("list")).toBeNull();
    await user.click(screen.getByRole("button", { name: "Open Note →" }));
    expect(onOpenNote).toHaveBeenCalledWith("20250101-aaaaaa");
    expect(screen.getByTestId("flashcard-answer")).toBeInTheDocument();
  });

  it.each<[string, CardsAnswer | null]>([
    ["an empty list with counts", { cards: [], stats: { dueToday: 0, reviewedToday: 5, mastered: 2 } }],
    ["no list and no stats", {}],
    ["a failed first load", null],
  ])("shows the all-done line for %s, with missing counts as 0", async (_name, answer) => {
    const seen = stubServer(() => (answer === null ? { status: 500, body: { error: "down" } } : { body: answer }));
    const { onNotify } = mount();
    await vi.waitFor(() => expect(cardRequests(seen)).toHaveLength(1));
    // The page shows the all-done line before the answer too: wait for the answer's count.
    expect(await screen.findByText(`Reviewed Today: ${answer?.stats?.reviewedToday ?? 0}`)).toBeInTheDocument();
    expect(screen.getByText("🎉 All due recall cards reviewed for today!")).toBeInTheDocument();
    expect(screen.getByText(`Due: 0`)).toBeInTheDocument();
    expect(screen.queryByTestId("flashcard-box")).toBeNull();
    expect(onNotify).not.toHaveBeenCalled();
  });

  it("speaks Chinese where the page has Chinese texts", async () => {
    serve([{ cards: [card("20250101-aaaaaa")] }, { cards: [] }]);
    const { onNotify, user } = mount("zh");
    expect(await screen.findByText("🃏 回忆卡片（SM-2 间隔重复）")).toBeInTheDocument();
    expect(screen.getByTestId("flashcard-reveal-hint")).toHaveTextContent("点击卡片翻转查看结论");
    await user.click(box());
    expect(screen.getByRole("button", { name: "打开原笔记 →" })).toBeInTheDocument();
    await user.click(screen.getByTestId("card-grade-good"));
    expect(await screen.findByText("🎉 今日待复习卡片已全部完成！")).toBeInTheDocument();
    expect(onNotify).toHaveBeenCalledWith("已记录复习反馈：good");
  });

  it("names the scheduler in the title and the meta line, and shows how well each one predicted the answers", async () => {
    const fsrsCard = card("20250101-aaaaaa", {
      scheduler: "fsrs",
      schedule: { intervalDays: 12, easeFactor: 2.5, stability: 11.26, difficulty: 5.17 },
    });
    const bin = (from: number, reviews: number, predicted: number, recalled: number) => ({
      from,
      to: from + 0.1,
      reviews,
      predicted,
      recalled,
    });
    stubServer(({ path }) => {
      if (path === "/api/cards") return { body: { cards: [fsrsCard], stats: {}, setting: { scheduler: "fsrs", desiredRetention: 0.9 } } };
      if (path === "/api/cards/accuracy")
        return {
          body: {
            scores: [
              { scheduler: "sm2", reviews: 480, logLoss: 0.6123, rmseBins: 0.21, bins: [bin(0.9, 480, 0.95, 0.71)] },
              {
                scheduler: "fsrs",
                reviews: 480,
                logLoss: 0.3411,
                rmseBins: 0.03,
                bins: [bin(0.7, 200, 0.75, 0.73), bin(0.9, 280, 0.93, 0.9)],
              },
            ],
            parameters: { source: "fitted", reviewsFitted: 400, reviewsNeeded: 400, fitting: false, w: [] },
          },
        };
      return { status: 404, body: { error: "unknown" } };
    });
    mount();
    expect(await screen.findByText("🃏 Recall Flashcards (FSRS)")).toBeInTheDocument();
    expect(within(box()).getByText("FSRS · Interval: 12d · S 11.3d · D 5.2")).toBeInTheDocument();
    const scores = await screen.findByTestId("recall-scores");
    const rows = within(scores)
      .getAllByRole("row")
      .map((r) => r.textContent);
    expect(rows.slice(1)).toEqual(["SM-20.61221%", "FSRS0.3413%"]);
    const calibration = within(screen.getByTestId("recall-calibration"))
      .getAllByRole("row")
      .map((r) => r.textContent);
    expect(calibration.slice(1)).toEqual(["70–80%–75% → 73% (200)", "90–100%95% → 71% (480)93% → 90% (280)"]);
    expect(screen.getByTestId("recall-accuracy")).toHaveTextContent("fitted to 400 of these same reviews");
  });
});
