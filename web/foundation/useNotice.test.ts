import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useNotice } from "./useNotice";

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
