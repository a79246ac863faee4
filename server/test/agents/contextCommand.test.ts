import { mkdirSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { BRIEF_WORD_CAP, countWords } from "../../src/brief/projectBrief";
import { renderNote } from "../../src/notes/noteDocument";
import { runCli } from "../helpers/runCli";
import { removeTempDirs, tempDir } from "../helpers/tempDirs";

afterAll(() => removeTempDirs());

interface FixtureNote {
  id: string;
  project: string;
  type: string;
  title: string;
  day: string;
  status?: string;
  supersedes?: string;
  by?: string;
  folder?: string;
}

function writeVault(files: Record<string, string>, notes: FixtureNote[]): string {
  const vault = join(tempDir(), "vault");
  const put = (rel: string, text: string) => {
    mkdirSync(dirname(join(vault, rel)), { recursive: true });
    writeFileSync(join(vault, rel), text);
  };
  for (const [rel, text] of Object.entries(files)) put(rel, text);
  for (const n of notes) {
    const stamp = `${n.day}T10:00:00+00:00`;
    const fields = {
      id: n.id,
      type: n.type,
      project: n.project,
      title: n.title,
      conclusion: `Why ${n.title.toLowerCase()}`,
      status: n.status ?? "active",
      created: stamp,
      updated: stamp,
      by: n.by ?? "human",
      supersedes: n.supersedes,
      tags: [],
    };
    put(`${n.folder ?? `projects/${n.project}`}/notes/${n.id}.md`, renderNote(fields, []));
  }
  return vault;
}

const decision = (n: number, extra: Partial<FixtureNote> = {}): FixtureNote => ({
  id: `2026010${n}-00000${n}`,
  project: "app",
  type: "decision",
  title: `Decision ${n}`,
  day: `2026-01-0${n}`,
  ...extra,
});

const FIXTURE = writeVault(
  {
    "projects/app/_index.md":
      "# app\n\nStatus (2026-01-09): payments live; refunds next.\n\n## Notes\n\n- long list the brief leaves out\n",
    "projects/web/_index.md": "# web\n\nStatus (2026-01-02): redesign paused.\n",
  },
  [
    ...[1, 2, 3, 4, 5, 6, 7].map((n) => decision(n, n === 7 ? { by: "codex" } : {})),
    decision(8, { id: "20260108-aaaaaa", title: "Old retry policy", status: "superseded" }),
    decision(9, { id: "20260109-bbbbbb", title: "Retry with jitter", supersedes: "20260108-aaaaaa" }),
    { id: "20260103-cccccc", project: "app", type: "todo", title: "Refund emails", day: "2026-01-03" },
    { id: "20260104-dddddd", project: "app", type: "todo", title: "Done already", day: "2026-01-04", status: "done" },
    { id: "20260105-eeeeee", project: "app", type: "bug", title: "A fixed bug", day: "2026-01-05" },
    { id: "20260106-ffffff", project: "web", type: "decision", title: "Web decision", day: "2026-01-06" },
    { id: "20260107-abcdef", project: "old", type: "decision", title: "Archived decision", day: "2026-01-07", folder: "archive/old" },
  ],
);

describe("sorvanta context", () => {
  it("prints the project's status, newest decisions, superseded notes and open to-dos", async () => {
    const res = await runCli(["context", "--project", "app", "--vault", FIXTURE]);
    expect(res.code, res.stderr).toBe(0);
    expect(res.stdout).toBe(
      [
        '# Sorvanta vault — project "app"',
        `Vault: ${FIXTURE}. Search it and write to it with the sorvanta tools; propose changes to a person's documents instead of editing them.`,
        "",
        "## Status",
        "Status (2026-01-09): payments live; refunds next.",
        "",
        "## Newest decisions",
        "- [[20260109-bbbbbb]] Retry with jitter — Why retry with jitter (2026-01-09)",
        "- [[20260107-000007]] Decision 7 — Why decision 7 (2026-01-07, by codex)",
        "- [[20260106-000006]] Decision 6 — Why decision 6 (2026-01-06)",
        "- [[20260105-000005]] Decision 5 — Why decision 5 (2026-01-05)",
        "- [[20260104-000004]] Decision 4 — Why decision 4 (2026-01-04)",
        "",
        "## Superseded — do not rely on these",
        "- [[20260108-aaaaaa]] Old retry policy → replaced by [[20260109-bbbbbb]]",
        "",
        "## Open to-dos",
        "- [[20260103-cccccc]] Refund emails — Why refund emails (2026-01-03)",
        "",
      ].join("\n"),
    );
  });

  it("without a project, lists every project's status line and decisions across them", async () => {
    const res = await runCli(["context", "--vault", FIXTURE]);
    expect(res.code, res.stderr).toBe(0);
    expect(res.stdout).toContain("# Sorvanta vault — all projects\n");
    expect(res.stdout).toContain("## Projects\n- inbox: Status (");
    expect(res.stdout).toContain(
      "- app: Status (2026-01-09): payments live; refunds next.\n- web: Status (2026-01-02): redesign paused.\n",
    );
    expect(res.stdout).toContain("Web decision");
    expect(res.stdout).not.toContain("Archived decision");
  });

  it(`stays within ${BRIEF_WORD_CAP} words and says when it left something out`, async () => {
    const long = Array.from({ length: 300 }, (_, i) => `word${i}`).join(" ");
    const notes = Array.from({ length: 12 }, (_, i) => ({
      id: `202602${String(i + 1).padStart(2, "0")}-1000${String(i).padStart(2, "0")}`,
      project: "big",
      type: i % 2 ? "todo" : "decision",
      title: `${i} a b c d e f g h i j k l m n o p q r s t`,
      day: `2026-02-${String(i + 1).padStart(2, "0")}`,
    }));
    const vault = writeVault({ "projects/big/_index.md": `# big\n\n${long}\n\n${long}\n` }, notes);
    const res = await runCli(["context", "--project", "big", "--vault", vault]);
    expect(res.code, res.stderr).toBe(0);
    expect(countWords(res.stdout)).toBeLessThanOrEqual(BRIEF_WORD_CAP);
    expect(res.stdout).toMatch(/word119 …\n/);
    expect(res.stdout).toMatch(/\n… more in the vault: use the search tool\.\n$/);
  });

  it("refuses an unknown project with a hint", async () => {
    const res = await runCli(["context", "--project", "nowhere", "--vault", FIXTURE]);
    expect(res.code).toBe(2);
    expect(res.stderr).toMatch(/^sorvanta: There is no project "nowhere"/);
    expect(res.stdout).toBe("");
  });
});
