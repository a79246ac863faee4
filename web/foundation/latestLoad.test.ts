import { describe, expect, it } from "vitest";
import { LatestLoad } from "./latestLoad";

describe("LatestLoad", () => {
  it("lets only the newest of overlapping loads apply, and none after cancel", () => {
    const loads = new LatestLoad();
    const first = loads.begin();
    const second = loads.begin();
    expect([first.isCurrent(), second.isCurrent()]).toEqual([false, true]);
    loads.cancel();
    expect(second.isCurrent()).toBe(false);
    expect(loads.begin().isCurrent()).toBe(true);
  });
});
