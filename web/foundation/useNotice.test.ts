import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ACTION_NOTICE_MS, useNotice } from "./useNotice";

describe("useNotice", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("gives a newer, different notice its own full 4200 ms", () => {
    const { result } = renderHook(() => useNotice());
    act(() => result.current[1]("first"));
    act(() => vi.advanceTimersByTime(3000));
    act(() => result.current[1]("second"));
    act(() => vi.advanceTimersByTime(1200)); // the first timer fires here
    expect(result.current[0]).toBe("second");
    act(() => vi.advanceTimersByTime(2999));
    expect(result.current[0]).toBe("second");
    act(() => vi.advanceTimersByTime(1));
    expect(result.current[0]).toBeNull();
  });

  it("lets the first timer clear the same text shown twice", () => {
    const { result } = renderHook(() => useNotice());
    act(() => result.current[1]("Saved"));
    act(() => vi.advanceTimersByTime(3000));
    act(() => result.current[1]("Saved"));
    act(() => vi.advanceTimersByTime(1200));
    expect(result.current[0]).toBeNull();
  });

  it("stops its timers when the shell goes away", () => {
    const { result, unmount } = renderHook(() => useNotice());
    act(() => result.current[1]("bye"));
    unmount();
    expect(vi.getTimerCount()).toBe(0);
  });
});

describe("useNotice tone", () => {
  it("shows an error notice as such, and the next plain notice as plain", () => {
    const { result } = renderHook(() => useNotice());
    act(() => result.current[1]("Remote saved"));
    act(() => result.current[1]("remote refused: no ext::", { tone: "error" }));
    expect([result.current[0], result.current[2]]).toEqual(["remote refused: no ext::", "error"]);
    act(() => result.current[1]("Remote saved"));
    expect(result.current[2]).toBe("info");
  });
});

describe("useNotice with an action", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("keeps an Undo notice for at least 10 s, and a second one with the same text for its own full time", () => {
    const { result } = renderHook(() => useNotice());
    const undo = { label: "Undo", run: vi.fn() };
    expect(ACTION_NOTICE_MS).toBeGreaterThanOrEqual(10_000);
    act(() => result.current[1]("Deleted note", { action: undo }));
    act(() => vi.advanceTimersByTime(5000));
    act(() => result.current[1]("Deleted note", { action: undo }));
    act(() => vi.advanceTimersByTime(ACTION_NOTICE_MS - 5000)); // the first one's timer fires here
    expect(result.current[0]).toBe("Deleted note");
    expect(result.current[3]?.label).toBe("Undo");
    act(() => vi.advanceTimersByTime(5000));
    expect(result.current[0]).toBeNull();
    expect(result.current[3]).toBeNull();
  });

  it("clears the notice when its action runs, and runs the action once", async () => {
    const { result } = renderHook(() => useNotice());
    const run = vi.fn();
    act(() => result.current[1]("Merged", { action: { label: "Undo", run } }));
    await act(async () => result.current[3]?.run());
    expect(run).toHaveBeenCalledTimes(1);
    expect(result.current[0]).toBeNull();
  });
});
