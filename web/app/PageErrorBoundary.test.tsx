import { render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { DocumentView } from "../editor/DocumentView";
import { installDocServer, ok } from "../editor/fakeDocServer";
import { PageErrorBoundary } from "./PageErrorBoundary";

const BROKEN = "projects/alpha/broken.md";
const GOOD = "projects/alpha/good.md";

function ShownDocument({ path }: { path: string }) {
  return (
    <PageErrorBoundary shown={`doc:${path}`}>
      <DocumentView docPath={path} locale="en" externalVersion={0} onSelectNote={() => {}} onOpenEvolution={() => {}} onNotify={() => {}} />
    </PageErrorBoundary>
  );
}

beforeEach(() => {
  // React reports the error it caught; the test is about what is shown afterwards.
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

it("shows the next document after the document view failed on one", async () => {
  installDocServer({
    "GET /api/doc": (r) =>
      r.path.includes("broken")
        ? ok({ content: "# Broken\n", hash: "b1", mindTree: null, warnings: "not a list" })
        : ok({ content: "# Good\n", hash: "g1", mindTree: null, warnings: [] }),
  });
  const view = render(<ShownDocument path={BROKEN} />);
  await waitFor(() => expect(view.container.querySelector(".sv-doc-workspace")).toBeNull());

  view.rerender(<ShownDocument path={BROKEN} />);
  expect(view.container.querySelector(".sv-doc-workspace")).toBeNull();

  view.rerender(<ShownDocument path={GOOD} />);
  expect(await screen.findByDisplayValue("# Good")).toBeInTheDocument();
});
