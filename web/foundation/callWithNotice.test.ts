import { describe, expect, it, vi } from "vitest";
import { ApiError } from "./api";
import { callWithNotice, failureText } from "./callWithNotice";

describe("failureText", () => {
  it.each([
    [
      "error and hint",
      new ApiError("x", 400, { error: "remote refused", hint: "Use an SSH remote." }),
      "remote refused: Use an SSH remote.",
    ],
    ["a hint that already names the error", new ApiError("x", 400, { error: "bad", hint: "Bad address." }), "Bad address."],
    ["only a hint", new ApiError("x", 400, { hint: "Try again." }), "Try again."],
    ["only an error", new ApiError("x", 409, { error: "sync running" }), "sync running"],
    ["neither", new ApiError("HTTP 500", 500, {}), "HTTP 500"],
    ["a network failure", new TypeError("Failed to fetch"), "Save failed: Failed to fetch"],
    ["no message at all", "boom", "Save failed"],
  ])("%s", (_name, error, text) => {
    expect(failureText(error, "Save failed")).toBe(text);
  });
});

describe("callWithNotice", () => {
  it("answers the call's answer and shows nothing on success", async () => {
    const notify = vi.fn();
    expect(await callWithNotice(notify, async () => 7, "x")).toEqual({ ok: true, answer: 7 });
    expect(notify).not.toHaveBeenCalled();
  });

  it("shows the failure as an error notice and answers not ok", async () => {
    const notify = vi.fn();
    const outcome = await callWithNotice(notify, () => Promise.reject(new ApiError("x", 400, { error: "e", hint: "h" })), "x");
    expect(outcome).toEqual({ ok: false });
    expect(notify).toHaveBeenCalledWith("e: h", { tone: "error" });
  });
});
