import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { runCli } from "../helpers/runCli";
import { serverForFile } from "../helpers/startServer";

const s = serverForFile();

describe("journal appends from several processes at once", () => {
  it("lands every line whole, exactly once", async () => {
    const agents = Array.from({ length: 6 }, (_, i) => `agent-line-${i}-${"a".repeat(200)}`);
    const human = Array.from({ length: 40 }, (_, i) => `human-line-${i}`);
    const results = await Promise.all([
      ...agents.map((text, i) => runCli(["log", text, "--by", `bot${i}`, "--vault", s.vault])),
      ...human.map((text) =>
        s.request("POST", "/api/journal", { text, symbol: "·" }).then((r) => ({ code: r.status === 201 ? 0 : r.status, stderr: r.text })),
      ),
    ]);
    for (const r of results) expect(r.code, r.stderr).toBe(0);

    const { date } = (await s.request<{ date: string }>("GET", "/api/today")).body;
    const content = readFileSync(join(s.vault, "journal", date.slice(0, 4), `${date}.md`), "utf8");
    const lines = content.split("\n").filter((l) => l.startsWith("- "));
    const lineRe = /^- \d{2}:\d{2} \S+ \[inbox\] (\S+)(?: — @(bot\d))?$/u;
    for (const l of lines) expect(l).toMatch(lineRe);
    const texts = lines.map((l) => lineRe.exec(l)![1]);
    for (const t of [...agents, ...human]) expect(texts.filter((x) => x === t)).toHaveLength(1);
    expect(content.endsWith("\n")).toBe(true);
  });
});
