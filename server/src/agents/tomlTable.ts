// Sets keys of one table in a TOML file (Codex's [mcp_servers.sorvanta]) and keeps every other
// byte: other tables, comments, the person's own keys of that table and its sub-tables. The file
// is scanned first; one it cannot read, or one that defines the table in another form (inline,
// dotted keys), is left alone with a warning rather than risk writing a broken file.
import { appendSeparator, lineEnding, type ConfigEdit } from "./configEdit";
import { TomlScanner, TomlSyntax, type Statement } from "./tomlScanner";

/** A TOML basic string. */
export function tomlString(s: string): string {
  return JSON.stringify(s).replace(/\x7f/g, "\\u007f");
}

export function tomlStringArray(items: string[]): string {
  return `[${items.map(tomlString).join(", ")}]`;
}

const startsWith = (path: string[], prefix: string[]) => prefix.length <= path.length && prefix.every((p, i) => path[i] === p);
const same = (a: string[], b: string[]) => a.length === b.length && startsWith(a, b);

/** Sets `entries` (key and rendered TOML value) in the table `table`, adding the table if missing. */
export function setTomlTable(existing: string | null, table: string[], entries: Array<[string, string]>): ConfigEdit {
  const text = existing ?? "";
  const eol = lineEnding(existing);
  let statements: Statement[];
  try {
    statements = new TomlScanner(text).statements();
  } catch (err) {
    if (err instanceof TomlSyntax) return { warning: `it is not valid TOML (${err.message}); left as it is — fix it, then connect again` };
    throw err;
  }
  const name = `[${table.join(".")}]`;
  const elsewhere = {
    warning: `it defines ${name} in a form Sorvanta does not edit (inline or with dotted keys); left as it is — write it as a ${name} table, then connect again`,
  };
  let header: Statement | undefined;
  let lastInTable: Statement | undefined;
  const found = new Map<string, Statement>();
  for (const s of statements) {
    if (s.kind !== "keyval") {
      if (s.kind === "arrayTable" && startsWith(table, s.path)) return elsewhere;
      if (s.kind === "table" && same(s.path, table)) {
        if (header) return { warning: `it defines ${name} twice, which is not valid TOML; left as it is` };
        header = lastInTable = s;
      }
      continue;
    }
    const full = [...s.table, ...s.path];
    if (same(s.table, table)) {
      lastInTable = s;
      const key = s.path.length === 1 ? s.path[0] : undefined;
      if (key !== undefined && entries.some(([k]) => k === key)) {
        if (found.has(key)) return { warning: `it sets ${key} twice in ${name}, which is not valid TOML; left as it is` };
        found.set(key, s);
      }
    } else if ((startsWith(full, table) && !startsWith(s.table, table)) || (startsWith(table, full) && full.length < table.length)) {
      return elsewhere;
    }
  }

  if (!header) {
    const lines = [name, ...entries.map(([k, v]) => `${k} = ${v}`)].join(eol);
    return { text: `${text}${appendSeparator(text, eol)}${lines}${eol}` };
  }
  // Edits from the end backwards keep the earlier offsets valid.
  const edits: Array<{ from: number; to: number; text: string }> = [];
  const missing: string[] = [];
  for (const [key, value] of entries) {
    const line = `${key} = ${value}`;
    const s = found.get(key);
    if (!s) missing.push(line);
    else if (text.slice(s.start, s.end) !== line) edits.push({ from: s.start, to: s.end, text: line });
  }
  if (missing.length) {
    const at = lastInTable!.lineEnd;
    const lead = at === text.length && !/\n$/.test(text) ? eol : "";
    edits.push({ from: at, to: at, text: lead + missing.map((l) => l + eol).join("") });
  }
  let out = text;
  for (const e of edits.sort((a, b) => b.from - a.from)) out = out.slice(0, e.from) + e.text + out.slice(e.to);
  return { text: out };
}
