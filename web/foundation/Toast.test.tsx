import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { Toast } from "./Toast";

describe("Toast", () => {
  it("shows a plain notice without a button", () => {
    render(<Toast notice="Saved" />);
    expect(screen.getByRole("status").textContent).toBe("Saved");
    expect(screen.queryByRole("button")).toBeNull();
  });

  it("runs the notice's action from its button", () => {
    const run = vi.fn();
    render(<Toast notice="Deleted note" action={{ label: "Undo", run }} />);
    fireEvent.click(screen.getByRole("button", { name: "Undo" }));
    expect(run).toHaveBeenCalledTimes(1);
  });
});
