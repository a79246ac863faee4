import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { startTransition, Suspense, useState, type ComponentType, type ReactNode } from "react";
import { describe, expect, it, vi } from "vitest";
import { onDemand } from "./onDemand";
import { PageErrorBoundary } from "./PageErrorBoundary";

interface CounterProps {
  label: string;
}

/** A page with state of its own, to see whether it survives. */
function Counter({ label }: CounterProps) {
  const [count, setCount] = useState(0);
  return (
    <button type="button" onClick={() => setCount(count + 1)}>
      {label} {count}
    </button>
  );
}

/** A module fetch that the test settles. */
function fetchByHand() {
  const settles: { resolve(c: ComponentType<CounterProps>): void; reject(e: Error): void }[] = [];
  const load = vi.fn(() => new Promise<ComponentType<CounterProps>>((resolve, reject) => settles.push({ resolve, reject })));
  return { load, settle: (n: number) => settles[n] };
}

const frame = (children: ReactNode, shown = "page") => (
  <PageErrorBoundary shown={shown}>
    <Suspense fallback={<p>waiting</p>}>{children}</Suspense>
  </PageErrorBoundary>
);

describe("a component fetched on demand", () => {
  it("waits for its module, fetched once for the page and the preload", async () => {
    const { load, settle } = fetchByHand();
    const Page = onDemand(load);
    render(frame(<Page label="count" />));
    expect(screen.getByText("waiting")).toBeInTheDocument();
    const preloaded = Page.preload();
    settle(0).resolve(Counter);
    expect(await screen.findByText("count 0")).toBeInTheDocument();
    expect(await preloaded).toBe(Counter);
    expect(load).toHaveBeenCalledTimes(1);
  });

  it("draws at once when its module was preloaded", async () => {
    const { load, settle } = fetchByHand();
    const Page = onDemand(load);
    const preloaded = Page.preload();
    settle(0).resolve(Counter);
    await preloaded;
    render(frame(<Page label="count" />));
    expect(screen.getByText("count 0")).toBeInTheDocument();
    expect(screen.queryByText("waiting")).toBeNull();
  });

  it("keeps the state of a page whose module came in while it was being drawn", async () => {
    // Opened in a transition, the page waits for its module without a fallback; whichever way
    // React then finishes the drawing, the page must not be drawn anew once the module is known.
    const { load, settle } = fetchByHand();
    const Page = onDemand(load);
    function Opener({ label }: CounterProps) {
      const [open, setOpen] = useState(false);
      return (
        <>
          <button type="button" onClick={() => startTransition(() => setOpen(true))}>
            open
          </button>
          {open ? <Page label={label} /> : null}
        </>
      );
    }
    const { rerender } = render(frame(<Opener label="count" />));
    await userEvent.click(screen.getByText("open"));
    await vi.waitFor(() => expect(load).toHaveBeenCalledTimes(1));
    expect(screen.queryByText("waiting")).toBeNull();
    settle(0).resolve(Counter);
    await userEvent.click(await screen.findByText("count 0"));
    rerender(frame(<Opener label="clicks" />));
    expect(screen.getByText("clicks 1")).toBeInTheDocument();
  });

  it("leaves a failed fetch to the error boundary, without fetching again from a render", async () => {
    const { load, settle } = fetchByHand();
    const Page = onDemand(load);
    const quiet = vi.spyOn(console, "error").mockImplementation(() => {});
    const { rerender } = render(frame(<Page label="count" />, "first"));
    settle(0).reject(new Error("no such chunk"));
    await vi.waitFor(() => expect(screen.queryByText("waiting")).toBeNull());
    rerender(frame(<Page label="count" />, "second"));
    expect(screen.queryByText("waiting")).toBeNull();
    expect(screen.queryByRole("button")).toBeNull();
    expect(load).toHaveBeenCalledTimes(1);
    quiet.mockRestore();
  });

  it("fetches again when it is drawn after a failed preload", async () => {
    const { load, settle } = fetchByHand();
    const Page = onDemand(load);
    const preloaded = Page.preload();
    settle(0).reject(new Error("no such chunk"));
    await expect(preloaded).rejects.toThrow("no such chunk");
    render(frame(<Page label="count" />));
    expect(load).toHaveBeenCalledTimes(2);
    settle(1).resolve(Counter);
    expect(await screen.findByText("count 0")).toBeInTheDocument();
  });
});
