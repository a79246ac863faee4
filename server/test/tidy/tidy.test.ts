import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { serverForFile } from "../helpers/startServer";

const s = serverForFile();
const git = (...args: string[]) => execFileSync("git", args, { cwd: s.vault, encoding: "utf8" });

function put(rel: string, text: string): void {
  mkdirSync(join(s.vault, rel, ".."), { recursive: true });
  writeFileSync(join(s.vault, rel), text);
}

describe("tidy", () => {
  it("moves loose markdown into the library as notes, with git recording the moves", async () => {
    put("Meeting notes.md", "# Sprint review\n\nWe ship the importer fix on Friday.\n\n- owner: me\n");
    put("ideas/sub/thing.md", "Just a thought without a heading.\n");
    put("tagged.md", "---\ntags: [infra]\ntype: decision\n---\n# Use one queue\n\nAll git work goes through one queue.\n");
    put("README.md", "# My vault\n");
    put(".obsidian/workspace.md", "tool state\n");
    put("work/weekly-2026-W50.md", "# Weekly\n");
    put("scratch/keep-out.md", "ignored by the user\n");
    put("scratch/想法.md", "ignored too\n");
    writeFileSync(join(s.vault, ".gitignore"), readFileSync(join(s.vault, ".gitignore"), "utf8") + "scratch/\n");

    const res = await s.request<{ moved: Array<{ from: string; to: string }> }>("POST", "/api/tidy");
    expect(res.status, res.text).toBe(200);
    const moved = res.body.moved;
    expect(moved.map((m) => m.from)).toEqual(["Meeting notes.md", "ideas/sub/thing.md", "tagged.md"]);
    for (const m of moved) {
      expect(m.to).toMatch(/^library\/notes\/\d{8}-[0-9a-f]{6}\.md$/);
      expect(existsSync(join(s.vault, m.from))).toBe(false);
    }
    for (const kept of ["README.md", ".obsidian/workspace.md", "work/weekly-2026-W50.md", "scratch/keep-out.md", "scratch/想法.md"]) {
      expect(existsSync(join(s.vault, kept))).toBe(true);
    }

    const [meeting, thought, tagged] = moved.map((m) => readFileSync(join(s.vault, m.to), "utf8"));
    expect(meeting).toMatch(
      /^---\nid: \d{8}-[0-9a-f]{6}\ntype: log\nproject: library\ntitle: Sprint review\nconclusion: We ship the importer fix on Friday\.\n/,
    );
    expect(meeting.endsWith("# Sprint review\n\nWe ship the importer fix on Friday.\n\n- owner: me\n")).toBe(true);
    expect(thought).toContain("title: thing\n");
    expect(tagged).toContain("type: decision\n");
    expect(tagged).toMatch(/tags:\n\s+- infra/);
    expect(tagged.match(/^---$/gm)).toHaveLength(2);

    // The move is its own commit, recorded as renames; the front matter follows in the next.
    const renames = git("show", "--format=%s", "--name-status", "-M", "HEAD~1").trim().split("\n");
    expect(renames[0]).toBe("tidy: move 3 loose files into the library");
    expect(renames.filter((l) => l.startsWith("R100"))).toHaveLength(3);
    expect(git("log", "-1", "--format=%s")).toBe("tidy: front matter for 3 loose files\n");

    const id = moved[0].to.slice("library/notes/".length, -3);
    const note = await s.request<{ title: string }>("GET", `/api/notes/${id}`);
    expect(note.body.title).toBe("Sprint review");
  });

  it("finds nothing more to do the second time", async () => {
    expect((await s.request("POST", "/api/tidy")).body).toEqual({ moved: [] });
  });
});
