import { execFileSync } from "node:child_process";
import { describe, expect, it } from "vitest";
import { setTomlTable, tomlString, tomlStringArray } from "./tomlTable";

const TABLE = ["mcp_servers", "sorvanta"];
const ENTRIES: Array<[string, string]> = [
  ["command", tomlString("/opt/sorvanta/sorvanta")],
  ["args", tomlStringArray(["mcp", "--project", "app"])],
];
const OURS = 'command = "/opt/sorvanta/sorvanta"\nargs = ["mcp", "--project", "app"]\n';

/** Python's standard TOML reader, as a second opinion on what we write; null without Python 3.11. */
function referenceRead(text: string): unknown {
  const script = "import json,sys,tomllib; print(json.dumps(tomllib.loads(sys.stdin.read()), default=str))";
  return JSON.parse(execFileSync("python3", ["-c", script], { input: text, encoding: "utf8" }));
}
let hasReference = true;
try {
  referenceRead("");
} catch {
  hasReference = false;
}

const set = (text: string | null) => setTomlTable(text, TABLE, ENTRIES);
const textOf = (text: string | null) => {
  const r = set(text);
  if (!("text" in r)) throw new Error(`unexpected warning: ${r.warning}`);
  return r.text;
};

describe("setTomlTable", () => {
  it("writes the table into a new file and appends it to another file, keeping its bytes", () => {
    expect(textOf(null)).toBe(`[mcp_servers.sorvanta]\n${OURS}`);
    const user =
      '# my settings\nmodel = "o3"   # keep this comment\n\n[mcp_servers.other]\ncommand = "x"\nargs = [\n  "a", # first\n  "b",\n]\n\n[profiles.fast]\nmodel = """\nmulti\n[not a table]\n"""\n';
    const out = textOf(user);
    expect(out.startsWith(user)).toBe(true);
    expect(out.slice(user.length)).toBe(`\n[mcp_servers.sorvanta]\n${OURS}`);
    expect(textOf(out)).toBe(out);
  });

  it("sets only its own keys in an existing table and keeps the person's keys, comments and sub-tables", () => {
    const user = [
      "[mcp_servers.sorvanta]",
      'command = "/old/path/sorvanta"  # moved',
      "startup_timeout_sec = 20",
      "",
      "[mcp_servers.sorvanta.env]",
      'HOME = "/home/me"',
      "",
      "[other]",
      "a = 1",
      "",
    ].join("\n");
    const out = textOf(user);
    expect(out).toBe(
      [
        "[mcp_servers.sorvanta]",
        'command = "/opt/sorvanta/sorvanta"  # moved',
        "startup_timeout_sec = 20",
        'args = ["mcp", "--project", "app"]',
        "",
        "[mcp_servers.sorvanta.env]",
        'HOME = "/home/me"',
        "",
        "[other]",
        "a = 1",
        "",
      ].join("\n"),
    );
    expect(textOf(out)).toBe(out);
  });

  it("replaces a multi-line value of its own key whole, and keeps CRLF line endings", () => {
    const user = '[mcp_servers.sorvanta]\r\nargs = [\r\n  "old",\r\n]\r\n[x]\r\ny = 2023-01-02 10:00:00\r\n';
    expect(textOf(user)).toBe(
      '[mcp_servers.sorvanta]\r\nargs = ["mcp", "--project", "app"]\r\ncommand = "/opt/sorvanta/sorvanta"\r\n[x]\r\ny = 2023-01-02 10:00:00\r\n',
    );
  });

  it("adds a line break before its table when the file ends without one", () => {
    expect(textOf("a = 1")).toBe(`a = 1\n\n[mcp_servers.sorvanta]\n${OURS}`);
    expect(textOf("[mcp_servers.sorvanta]\nenabled = true")).toBe(`[mcp_servers.sorvanta]\nenabled = true\n${OURS}`);
  });

  it.each([
    ["an unclosed string", 'model = "o3\n'],
    ["an unclosed table header", "[profiles\n"],
    ["a key without a value", "model =\n"],
    ["two values on one line", "a = 1 b = 2\n"],
    ["an unclosed array", "a = [1, 2\n"],
    ["an unclosed multi-line string", 'a = """\nno end\n'],
    ["a bad escape", 'a = "\\q"\n'],
    ["the table defined twice", "[mcp_servers.sorvanta]\n[mcp_servers.sorvanta]\n"],
    ["its key set twice", '[mcp_servers.sorvanta]\ncommand = "a"\ncommand = "b"\n'],
    ["the server as an inline table", '[mcp_servers]\nsorvanta = { command = "x" }\n'],
    ["the server as dotted keys", 'mcp_servers.sorvanta.command = "x"\n'],
    ["the servers as an inline table", 'mcp_servers = { other = { command = "x" } }\n'],
    ["the servers as an array of tables", "[[mcp_servers]]\nname = 1\n"],
  ])("leaves a file with %s alone and says why", (_name, text) => {
    const r = set(text);
    expect(r).toEqual({ warning: expect.stringMatching(/left as it is/) });
  });

  it("reads the TOML forms a person may use around its table", () => {
    const user = [
      "'quoted key' = 'literal'",
      '"basic key\\u00e9" = "tab\\there \\U0001F600"',
      "multi = '''",
      "it's '' still in, [not a table]",
      "'''",
      "nums = [1, -2.5e3, +inf, 0x1F, true, 1979-05-27T07:32:00Z, 07:32:00]",
      "inline = { a = 1, b = { c = [1, 2] } }",
      "[ 'mcp_servers' . \"other\" ]",
      "command = 'x'",
      "",
    ].join("\n");
    expect(textOf(user)).toBe(`${user}\n[mcp_servers.sorvanta]\n${OURS}`);
  });

  it.skipIf(!hasReference).each([
    ["no file", null],
    ["other tables", '[a]\nb = 1\n\n[mcp_servers.other]\ncommand = "x"\n'],
    [
      "an old table of its own",
      '[mcp_servers.sorvanta]\ncommand = "old"\nargs = [\n  "x",\n]\nenv = { A = "1" }\n[mcp_servers.sorvanta.tools]\nx = true',
    ],
    ["a path needing escapes", null, 'C:\\tmp\\"quoted"\u007f'],
  ])("writes TOML that a reference reader accepts, with its values (%s)", (_name, text, command = "/opt/sorvanta/sorvanta") => {
    const r = setTomlTable(text, TABLE, [["command", tomlString(command)], ENTRIES[1]]);
    if (!("text" in r)) throw new Error(r.warning);
    const read = referenceRead(r.text) as { mcp_servers: { sorvanta: Record<string, unknown> } };
    expect(read.mcp_servers.sorvanta).toMatchObject({ command, args: ["mcp", "--project", "app"] });
  });
});
