import { execFileSync } from "node:child_process";
import { existsSync, readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { isoWeekOf } from "../../src/insights/isoWeek";
import { localDay } from "../../src/vault/clock";
import { serverForFile } from "../helpers/startServer";
import { tempDir } from "../helpers/tempDirs";
import { writeNotes, writeVaultFile, type NoteSpec } from "../helpers/noteFiles";

interface Step {
  id: string;
  isCurrentHead: boolean;
  created: string;
  title: string;
}
interface Chain {
  headId: string;
  steps: Step[];
}
interface Cleanup {
  duplicates: Array<{ noteA: { id: string; title: string; project: string }; noteB: { id: string; title: string }; score: number }>;
  staleTodos: Array<{ id: string; project: string; title: string; ageDays: number }>;
  orphanAssets: Array<{ path: string }>;
}

const id = (n: number) => `20250201-${n.toString(16).padStart(6, "0")}`;
const weekday = (new Date().getDay() + 6) % 7; // days since this week's Monday
const vault = join(tempDir(), "vault");
const PNG = Buffer.from(
  "89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c4890000000d49444154789c6360000002000154a24f5d0000000049454e44ae426082",
  "hex",
);

const specs: NoteSpec[] = [
  // a → b → c, a fork d → e / d → f, and a hand-made cycle g ⇄ h.
  { id: id(0xa), daysAgo: 40, project: "alpha", title: "Cache in memory" },
  { id: id(0xb), daysAgo: 30, project: "alpha", title: "Cache in Redis", supersedes: id(0xa), status: "superseded" },
  { id: id(0xc), daysAgo: 20, project: "alpha", title: "Cache on disk", supersedes: id(0xb) },
  { id: id(0xd), daysAgo: 40, project: "alpha", title: "Fork root" },
  { id: id(0xe), daysAgo: 30, project: "alpha", title: "Fork left", supersedes: id(0xd) },
  { id: id(0xf), daysAgo: 25, project: "alpha", title: "Fork right", supersedes: id(0xd) },
  { id: id(0x10), daysAgo: 40, project: "alpha", title: "Cycle one", supersedes: id(0x11) },
  { id: id(0x11), daysAgo: 30, project: "alpha", title: "Cycle two", supersedes: id(0x10) },
  { id: id(0x12), daysAgo: 40, project: "alpha", title: "Standing alone" },
  // This week in beta: a decision, a bug fixed by an agent, an experiment and two open to-dos.
  {
    id: id(0x20),
    daysAgo: 0,
    project: "beta",
    type: "experiment",
    title: "Warmup sweep",
    conclusion: "Longer warmup stops the divergence",
  },
  {
    id: id(0x21),
    daysAgo: weekday,
    project: "beta",
    type: "bug",
    by: "claude-code",
    reviewed: true,
    title: "Lost journal lines",
    conclusion: "Appends now hold the file lock",
  },
  { id: id(0x22), daysAgo: 0, project: "beta", type: "decision", title: "Ship on Debian first", conclusion: "Packages are easiest there" },
  { id: id(0x23), daysAgo: 30, project: "beta", type: "todo", title: "Write the release notes", conclusion: "Before the tag" },
  { id: id(0x24), daysAgo: 3, project: "beta", type: "todo", title: "Fresh to-do", conclusion: "Not stale yet" },
  {
    id: id(0x25),
    daysAgo: weekday + 1,
    project: "beta",
    type: "decision",
    title: "Last week's call",
    conclusion: "Not in this week's report",
  },
  // Near-duplicates in gamma, and notes for the refused merges.
  {
    id: id(0x30),
    daysAgo: 9,
    project: "gamma",
    title: "Use SQLite for the local cache",
    conclusion: "One file, no server to run, fast enough for ten thousand notes",
    bullets: ["one file", "WAL mode"],
  },
  {
    id: id(0x31),
    daysAgo: 2,
    project: "gamma",
    title: "Use SQLite for local cache",
    conclusion: "One file, no server to run, fast enough for ten thousand notes",
    bullets: ["One file.", "busy timeout 5 s"],
  },
  { id: id(0x32), daysAgo: 1, project: "gamma", title: "Links to the dropped note", conclusion: `See [[${id(0x31)}]]` },
  { id: id(0x40), daysAgo: 5, project: "old", archived: true, title: "Archived note" },
];
writeNotes(vault, specs);
// Ids of the link note's body are written by hand: renderNote puts the conclusion in the body.
writeVaultFile(vault, `projects/gamma/notes/${id(0x33)}.md`, `---\nid: ${id(0x33)}\ntitle: [unclosed\n---\n# Broken\n`);
writeVaultFile(
  vault,
  `projects/alpha/notes/${id(0x34)}.md`,
  `---\nid: ${id(0x34)}\ntype: idea\nproject: alpha\ntitle: Has a picture\nconclusion: Shows used.png\nstatus: active\ncreated: 2025-02-01T10:00:00+00:00\nby: human\n---\n# Has a picture\n\n![chart](../assets/used.png)\n`,
);
writeVaultFile(vault, "projects/alpha/assets/used.png", PNG);
writeVaultFile(vault, "projects/alpha/assets/orphan.png", PNG);
writeVaultFile(vault, "projects/alpha/docs/design.md", '# Design\n\n<img src="../assets/in-html.png">\n');
writeVaultFile(vault, "projects/alpha/assets/in-html.png", PNG);
const today = localDay();
writeVaultFile(
  vault,
  `journal/${today.slice(0, 4)}/${today}.md`,
  `# ${today}\n\n- 09:00 🧪 [beta] started the warmup sweep\n- 10:00 🐞 [beta] fixed the lost lines — @claude-code\n`,
);

const s = serverForFile({ vault });
const git = (...args: string[]) => execFileSync("git", args, { cwd: s.vault, encoding: "utf8" });

describe("GET /api/evolution", () => {
  it("lists chains of two or more steps oldest to newest, each fork branch apart, and survives a cycle", async () => {
    const { status, body } = await s.request<{ chains: Chain[]; cycles: Array<{ ids: string[] }> }>("GET", "/api/evolution");
    expect(status).toBe(200);
    const paths = body.chains.map((c) => c.steps.map((st) => st.id));
    expect(paths).toContainEqual([id(0xa), id(0xb), id(0xc)]);
    expect(paths).toContainEqual([id(0xd), id(0xe)]);
    expect(paths).toContainEqual([id(0xd), id(0xf)]);
    expect(paths).toContainEqual([id(0x10), id(0x11)]);
    expect(paths.every((p) => p.length >= 2)).toBe(true);
    expect(body.cycles).toHaveLength(1);
    const abc = body.chains.find((c) => c.headId === id(0xc))!;
    expect(abc.steps.map((st) => st.isCurrentHead)).toEqual([false, false, true]);
  });

  it.each([
    ["a middle step", id(0xb), id(0xc), 3],
    ["a note alone (a chain of one)", id(0x12), id(0x12), 1],
  ])("answers the chain holding %s for ?id=", async (_name, asked, head, length) => {
    const { body } = await s.request<{ chain: Chain }>("GET", `/api/evolution?id=${asked}`);
    expect(body.chain.headId).toBe(head);
    expect(body.chain.steps).toHaveLength(length);
  });

  it.each([
    ["an unknown id", id(0xfff), 404],
    ["a note of an archived project", id(0x40), 400],
  ])("refuses %s with {error, hint}", async (_name, asked, status) => {
    const res = await s.request<{ hint: string }>("GET", `/api/evolution?id=${asked}`);
    expect(res.status).toBe(status);
    expect(res.body.hint.length).toBeGreaterThan(10);
  });
});

describe("weekly report", () => {
  const week = isoWeekOf(today);

  it("reports this ISO week per project: conclusions by type (decisions and fixed bugs first), agents, to-dos, journal", async () => {
    const { body } = await s.request<{ markdown: string; week: string }>("GET", "/api/reports/weekly");
    expect(body.week).toBe(week.label);
    const md = body.markdown;
    expect(md).toContain(`# Weekly Report ${week.label} (${week.monday} – ${week.sunday})`);
    const beta = md.slice(md.indexOf("## beta"));
    const order = [
      "**⚖️ Decisions**",
      "Ship on Debian first",
      "**🐞 Fixed bugs**",
      "Lost journal lines",
      "**🧪 Experiments**",
      "### Agents' contributions",
      "@claude-code: 1 note, 1 journal line",
      "### Open to-dos",
      "Write the release notes",
      "Fresh to-do",
      "### Journal activity",
      "2 lines on 1 day",
    ];
    const at = order.map((text) => beta.indexOf(text));
    expect(at.every((i) => i >= 0)).toBe(true);
    expect([...at].sort((x, y) => x - y)).toEqual(at);
    expect(md).not.toContain("Last week's call");
  });

  it("saves the week's one file under work/, replacing it on a second save", async () => {
    const first = await s.request<{ markdown: string; savedPath: string }>("POST", "/api/reports/weekly", { saveToWork: true });
    expect(first.status).toBe(200);
    expect(first.body.savedPath).toBe(`work/weekly-report-${week.label}.md`);
    expect(readFileSync(join(s.vault, first.body.savedPath), "utf8")).toBe(first.body.markdown);
    writeVaultFile(s.vault, first.body.savedPath, "edited by hand");
    const second = await s.request<{ savedPath: string; markdown: string }>("POST", "/api/reports/weekly", { saveToWork: true });
    expect(second.body.savedPath).toBe(first.body.savedPath);
    expect(readFileSync(join(s.vault, second.body.savedPath), "utf8")).toBe(second.body.markdown);
    expect(readdirSync(join(s.vault, "work")).filter((f) => f.startsWith("weekly-report-"))).toHaveLength(1);
  });

  it("keeps a report edited by hand as a draft before saving over it, and only then", async () => {
    type Saved = { markdown: string; savedPath: string; editedCopyPath?: string };
    const drafts = () => (existsSync(join(s.vault, ".sorvanta/drafts")) ? readdirSync(join(s.vault, ".sorvanta/drafts")) : []);
    const first = await s.request<Saved>("POST", "/api/reports/weekly", { saveToWork: true });
    const again = await s.request<Saved>("POST", "/api/reports/weekly", { saveToWork: true });
    expect(again.body.editedCopyPath).toBeUndefined();
    const draftsBefore = drafts();

    const edited = `${first.body.markdown}\nMy own remarks on the week.\n`;
    writeVaultFile(s.vault, first.body.savedPath, edited);
    const res = await s.request<Saved>("POST", "/api/reports/weekly", { saveToWork: true });
    expect(res.status).toBe(200);
    expect(readFileSync(join(s.vault, res.body.savedPath), "utf8")).toBe(res.body.markdown);
    expect(res.body.editedCopyPath).toMatch(/^\.sorvanta\/drafts\/work--weekly-report-.*\.md$/);
    expect(readFileSync(join(s.vault, res.body.editedCopyPath!), "utf8")).toBe(edited);
    expect(drafts()).toHaveLength(draftsBefore.length + 1);
  });

  it("refuses a saveToWork that is not true or false", async () => {
    const res = await s.request<{ hint: string }>("POST", "/api/reports/weekly", { saveToWork: "yes" });
    expect(res.status).toBe(400);
  });
});

describe("vault hygiene", () => {
  it("finds the near-duplicate pair (older note first), stale to-dos past 14 days and orphan images", async () => {
    const { body } = await s.request<Cleanup>("GET", "/api/cleanup");
    expect(body.duplicates).toHaveLength(1);
    expect(body.duplicates[0]).toMatchObject({ noteA: { id: id(0x30), project: "gamma" }, noteB: { id: id(0x31) } });
    expect(body.duplicates[0].score).toBeGreaterThanOrEqual(0.7);
    expect(body.staleTodos).toEqual([{ id: id(0x23), project: "beta", title: "Write the release notes", ageDays: 30 }]);
    expect(body.orphanAssets.map((a) => a.path)).toEqual(["projects/alpha/assets/orphan.png"]);
  });

  it("moves orphan images to the trash instead of deleting them", async () => {
    const { status, body } = await s.request<{ removed: string[] }>("POST", "/api/cleanup/orphan-assets");
    expect(status).toBe(200);
    expect(body.removed).toEqual(["projects/alpha/assets/orphan.png"]);
    expect(existsSync(join(s.vault, "projects/alpha/assets/orphan.png"))).toBe(false);
    expect(readFileSync(join(s.vault, ".sorvanta/trash/projects/alpha/assets/orphan.png"))).toEqual(PNG);
    for (const kept of ["used.png", "in-html.png"]) expect(existsSync(join(s.vault, "projects/alpha/assets", kept))).toBe(true);
    expect((await s.request<Cleanup>("GET", "/api/cleanup")).body.orphanAssets).toEqual([]);
  });

  const noteFiles = () =>
    ["gamma", "alpha"]
      .flatMap((p) =>
        readdirSync(join(s.vault, "projects", p, "notes")).map((f) => readFileSync(join(s.vault, "projects", p, "notes", f), "utf8")),
      )
      .join("\n");

  it.each([
    ["a note with itself", { keepId: id(0x30), dropId: id(0x30) }, 400],
    ["without a dropId", { keepId: id(0x30) }, 400],
    ["a missing note", { keepId: id(0x30), dropId: id(0xfff) }, 404],
    ["a note of an archived project", { keepId: id(0x30), dropId: id(0x40) }, 400],
    ["a note with broken front matter", { keepId: id(0x30), dropId: id(0x33) }, 400],
  ])("refuses to merge %s and changes nothing", async (_name, body, status) => {
    const before = noteFiles();
    const res = await s.request<{ error: string; hint: string }>("POST", "/api/cleanup/merge", body);
    expect(res.status).toBe(status);
    expect(res.body.hint.length).toBeGreaterThan(10);
    expect(noteFiles()).toBe(before);
  });

  it("merges B into A in one commit; B's id and links lead to A afterwards", async () => {
    const before = git("rev-parse", "HEAD").trim();
    const res = await s.request<{ commit: string; trashPath: string }>("POST", "/api/cleanup/merge", {
      keepId: id(0x30),
      dropId: id(0x31),
    });
    expect(res.status).toBe(200);
    const kept = readFileSync(join(s.vault, `projects/gamma/notes/${id(0x30)}.md`), "utf8");
    expect(kept).toContain("- one file\n- WAL mode\n- busy timeout 5 s\n");
    expect(kept).toMatch(new RegExp(`mergedFrom:\\n\\s+- "?${id(0x31)}"?`));
    expect(existsSync(join(s.vault, `projects/gamma/notes/${id(0x31)}.md`))).toBe(false);
    expect(existsSync(join(s.vault, res.body.trashPath))).toBe(true);

    const paths = [res.body.trashPath, `projects/gamma/notes/${id(0x30)}.md`, `projects/gamma/notes/${id(0x31)}.md`];
    // Exactly one commit since then touches the two notes, and it holds all three paths.
    expect(
      git("log", "--format=%H", `${before}..HEAD`, "--", ...paths)
        .trim()
        .split("\n"),
    ).toEqual([res.body.commit]);
    const changed = git("show", "--name-only", "--no-renames", "--format=", res.body.commit).trim().split("\n").sort();
    expect(changed).toEqual(paths.sort());

    const opened = await s.request<{ id: string; requestedId: string; mergedFrom: string[] }>("GET", `/api/notes/${id(0x31)}`);
    expect(opened.status).toBe(200);
    expect(opened.body).toMatchObject({ id: id(0x30), requestedId: id(0x31), mergedFrom: [id(0x31)] });
    const linking = await s.request<{ docLint: { issues: Array<{ rule: string }> } }>("GET", `/api/doc?id=${id(0x32)}`);
    expect(linking.body.docLint.issues.filter((i) => i.rule === "5")).toEqual([]);
    expect((await s.request<Cleanup>("GET", "/api/cleanup")).body.duplicates).toEqual([]);
  });
});
