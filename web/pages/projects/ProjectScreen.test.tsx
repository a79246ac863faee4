import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { NoteSummary, ProjectHome } from "@sorvanta/contract";
import { apiRequest } from "../../foundation/api";
import { requestLines, stubServer } from "../shared/fakeServer";
import { newProjectMemory } from "./projectMemory";
import { ProjectScreen } from "./ProjectScreen";

const todo = (status: string) => ({
  id: "t1",
  type: "todo",
  project: "alpha",
  title: "Renew cert",
  conclusion: "",
  status,
  created: "2025-03-07",
});
const home = (status: string) => ({ name: "alpha", statusStale: false, notes: [todo(status) as NoteSummary] }) satisfies ProjectHome;

afterEach(() => vi.unstubAllGlobals());

function renderScreen() {
  const notices: Array<[string, unknown]> = [];
  render(
    <ProjectScreen
      locale="en"
      name="alpha"
      kept={newProjectMemory()}
      loadProjectHome={(name) => apiRequest(`/api/projects/${name}/home`)}
      externalVersion={0}
      onOpenNote={() => {}}
      openDocument={() => {}}
      onNotify={(message, options) => notices.push([message, options])}
    />,
  );
  return notices;
}

describe("ProjectScreen closing a to-do", () => {
  it("sends status done, says so, and reloads the home, where the to-do has left the TODO card", async () => {
    let status = "active";
    const seen = stubServer((request) => {
      if (request.method === "PATCH") {
        status = "done";
        return { body: { ok: true } };
      }
      return { body: home(status) };
    });
    const notices = renderScreen();
    await userEvent.click(await screen.findByTestId("todo-done-t1"));
    await waitFor(() => expect(screen.getByTestId("done-todos")).toBeInTheDocument());
    expect(screen.queryByTestId("note-card-t1")).not.toBeInTheDocument();
    expect(requestLines(seen)).toEqual(["GET /api/projects/alpha/home", "PATCH /api/notes/t1", "GET /api/projects/alpha/home"]);
    expect(seen[1].body).toEqual({ status: "done" });
    expect(notices).toEqual([["Marked done: Renew cert", undefined]]);
  });

  it("shows the server's error and hint as an error notice and no success", async () => {
    stubServer((request) =>
      request.method === "PATCH" ? { status: 404, body: { error: "unknown note", hint: "Note t1 not found." } } : { body: home("active") },
    );
    const notices = renderScreen();
    await userEvent.click(await screen.findByTestId("todo-done-t1"));
    await waitFor(() => expect(notices).toHaveLength(1));
    expect(notices).toEqual([["unknown note: Note t1 not found.", { tone: "error" }]]);
    expect(screen.getByTestId("note-card-t1")).toBeInTheDocument();
  });
});
