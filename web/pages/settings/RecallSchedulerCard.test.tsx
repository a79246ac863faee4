import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { requestLines, stubServer, type FakeAnswer } from "../shared/fakeServer";
import { RecallSchedulerCard } from "./RecallSchedulerCard";

afterEach(() => vi.unstubAllGlobals());

const parameters = { source: "default", reviewsFitted: 0, reviewsNeeded: 400, fitting: false, w: [] };

function serve(put: FakeAnswer) {
  return stubServer(({ method }) =>
    method === "GET" ? { body: { setting: { scheduler: "fsrs", desiredRetention: 0.85 }, parameters } } : put,
  );
}

function mount() {
  const onNotify = vi.fn();
  render(<RecallSchedulerCard locale="en" onNotify={onNotify} />);
  return { onNotify, user: userEvent.setup() };
}

describe("RecallSchedulerCard", () => {
  it("shows the vault's choice and saves a new one", async () => {
    const seen = serve({ body: { setting: { scheduler: "sm2", desiredRetention: 0.85 }, parameters } });
    const { onNotify, user } = mount();
    expect(await screen.findByDisplayValue("0.85")).toBeEnabled();
    expect(screen.getByRole("radio", { name: /FSRS/ })).toBeChecked();
    expect(screen.getByTestId("recall-parameters")).toHaveTextContent("the defaults (fitted once there are 400 reviews)");
    await user.click(screen.getByRole("radio", { name: /SM-2/ }));
    expect(screen.getByLabelText("Desired retention")).toBeDisabled();
    await user.click(screen.getByRole("button", { name: "Save Scheduler" }));
    await vi.waitFor(() => expect(onNotify).toHaveBeenCalledWith("Recall scheduler saved: SM-2"));
    expect(requestLines(seen)).toEqual(["GET /api/cards/scheduler", "PUT /api/cards/scheduler"]);
    expect(seen[1].body).toEqual({ scheduler: "sm2", desiredRetention: 0.85 });
  });

  it("a first load that answers after the person chose keeps their choice and shows the parameters", async () => {
    let answerLoad: () => void = () => undefined;
    const loaded = new Promise<void>((resolve) => (answerLoad = resolve));
    stubServer(async ({ method }) => {
      if (method !== "GET") return { body: {} };
      await loaded;
      return { body: { setting: { scheduler: "sm2", desiredRetention: 0.9 }, parameters } };
    });
    const { user } = mount();
    await user.click(screen.getByRole("radio", { name: /FSRS/ }));
    await user.clear(screen.getByLabelText("Desired retention"));
    await user.type(screen.getByLabelText("Desired retention"), "0.85");
    answerLoad();
    await screen.findByText(/the defaults \(fitted once there are 400 reviews\)/);
    expect(screen.getByRole("radio", { name: /FSRS/ })).toBeChecked();
    expect(screen.getByLabelText("Desired retention")).toHaveValue(0.85);
  });

  it("shows the server's error and hint for a refused setting, and no success", async () => {
    serve({
      status: 400,
      body: { error: "desired retention out of range", hint: "Set the desired retention to a number from 0.7 to 0.97." },
    });
    const { onNotify, user } = mount();
    const field = await screen.findByDisplayValue("0.85");
    await user.clear(field);
    await user.type(field, "0.99");
    await user.click(screen.getByRole("button", { name: "Save Scheduler" }));
    await vi.waitFor(() => expect(onNotify).toHaveBeenCalled());
    expect(onNotify.mock.calls).toEqual([
      ["desired retention out of range: Set the desired retention to a number from 0.7 to 0.97.", { tone: "error" }],
    ]);
    expect(screen.getByRole("radio", { name: /FSRS/ })).toBeChecked();
  });
});
