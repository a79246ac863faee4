// Sets keys of one table in a TOML file (Codex's [mcp_servers.sorvanta]) and keeps every other
// byte: other tables, comments, the person's own keys of that table and its sub-tables. The file
// is scanned first; one it cannot read, or one that defines the table in another form (inline,
// dotted keys), is left alone with a warning rather than risk writing a broken file.
import { appendSeparator, lineEnding, type ConfigEdit } from "./configEdit";

interface Statement {
  kind: "table" | "arrayTable" | "keyval";
  /** The header's key path, or the key's own path within its table. */
  path: string[];
  /** The table a key belongs to (the header's path for headers). */
  table: string[];
  start: number;
  /** Just after the value (keyval) or the closing bracket (header); a comment may follow. */
  end: number;
  /** Just after the statement's line break, or the end of the file. */
  lineEnd: number;
}

class TomlSyntax extends Error {}

const BARE_KEY = /[A-Za-z0-9_-]+/y;
const SCALAR = /[0-9A-Za-z_:.+-]+/y;
const SCALAR_FORM = /^(true|false|[+-]?(inf|nan)|[+-]?\d[\w.:+-]*|\d{2}:\d{2}[\w.:+-]*)$/;
const ESCAPE = /\\(["\\bfnrte]|x[0-9A-Fa-f]{2}|u[0-9A-Fa-f]{4}|U[0-9A-Fa-f]{8})/y;
const SIMPLE_ESCAPES: Record<string, string> = { '"': '"', "\\": "\\", b: "\b", f: "\f", n: "\n", r: "\r", t: "\t", e: "\x1b" };

/** A structural scan: statements and their spans. Enough to edit safely, not a full validator. */
class Scanner {
  pos = 0;
  constructor(readonly text: string) {}

  fail(what: string): never {
    const line = this.text.slice(0, this.pos).split("\n").length;
    throw new TomlSyntax(`line ${line}: ${what}`);
  }

  at(s: string): boolean {
    return this.text.startsWith(s, this.pos);
  }

  skipSpaces(): void {
    while (this.text[this.pos] === " " || this.text[this.pos] === "\t") this.pos++;
  }

  skipComment(): void {
    if (this.text[this.pos] !== "#") return;
    while (this.pos < this.text.length && this.text[this.pos] !== "\n" && !this.at("\r\n")) this.pos++;
  }

  /** Past a line break; false when there is none here. */
  newline(): boolean {
    if (this.at("\n")) this.pos += 1;
    else if (this.at("\r\n")) this.pos += 2;
    else return false;
    return true;
  }

  /** Spaces, comments and line breaks, as allowed inside arrays. */
  skipBlank(): void {
    for (;;) {
      this.skipSpaces();
      this.skipComment();
      if (!this.newline()) return;
    }
  }

  statements(): Statement[] {
    const out: Statement[] = [];
    let table: string[] = [];
    while (this.pos < this.text.length) {
      this.skipSpaces();
      this.skipComment();
      if (this.pos >= this.text.length || this.newline()) continue;
      const start = this.pos;
      let stmt: Omit<Statement, "lineEnd">;
      if (this.at("[")) {
        const array = this.at("[[");
        this.pos += array ? 2 : 1;
        this.skipSpaces();
        const path = this.key();
        this.skipSpaces();
        if (!this.at(array ? "]]" : "]")) this.fail("a table header is not closed");
        this.pos += array ? 2 : 1;
        table = path;
        stmt = { kind: array ? "arrayTable" : "table", path, table, start, end: this.pos };
      } else {
        const path = this.key();
        this.skipSpaces();
        if (!this.at("=")) this.fail('a key is not followed by "="');
        this.pos++;
        this.skipSpaces();
        this.value();
        stmt = { kind: "keyval", path, table, start, end: this.pos };
      }
      this.skipSpaces();
      this.skipComment();
      if (this.pos < this.text.length && !this.newline()) this.fail("something follows a statement on its line");
      out.push({ ...stmt, lineEnd: this.pos });
    }
    return out;
  }

  key(): string[] {
    const parts = [this.simpleKey()];
    for (;;) {
      this.skipSpaces();
      if (!this.at(".")) return parts;
      this.pos++;
      this.skipSpaces();
      parts.push(this.simpleKey());
    }
  }

  simpleKey(): string {
    if (this.at('"')) return this.basicString();
    if (this.at("'")) return this.literalString().slice(1, -1);
    BARE_KEY.lastIndex = this.pos;
    const m = BARE_KEY.exec(this.text);
    if (!m) this.fail("a key is expected");
    this.pos += m[0].length;
    return m[0];
  }

  /** A single-line basic string; answers its decoded text. */
  basicString(): string {
    this.pos++;
    let out = "";
    for (;;) {
      const c = this.text[this.pos];
      if (c === undefined || c === "\n" || c === "\r") this.fail("a string is not closed on its line");
      if (c === '"') {
        this.pos++;
        return out;
      }
      if (c === "\\") {
        ESCAPE.lastIndex = this.pos;
        const m = ESCAPE.exec(this.text);
        if (!m) this.fail("a string has an unknown escape");
        const e = m[1];
        const code = e.length === 1 ? -1 : parseInt(e.slice(1), 16);
        if (code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) this.fail("a string escapes no Unicode character");
        out += code < 0 ? SIMPLE_ESCAPES[e] : String.fromCodePoint(code);
        this.pos += m[0].length;
        continue;
      }
      out += c;
      this.pos++;
    }
  }

  literalString(): string {
    const start = this.pos++;
    while (this.text[this.pos] !== "'") {
      const c = this.text[this.pos];
      if (c === undefined || c === "\n" || c === "\r") this.fail("a string is not closed on its line");
      this.pos++;
    }
    this.pos++;
    return this.text.slice(start, this.pos);
  }

  multiline(quote: '"""' | "'''"): void {
    this.pos += 3;
    for (;;) {
      if (this.pos >= this.text.length) this.fail("a multi-line string is not closed");
      if (quote === '"""' && this.text[this.pos] === "\\") {
        this.pos += 2;
        continue;
      }
      if (this.at(quote)) {
        this.pos += 3;
        // Up to two quotes may end the content right before the closing three.
        for (let extra = 0; extra < 2 && this.text[this.pos] === quote[0]; extra++) this.pos++;
        return;
      }
      this.pos++;
    }
  }

  value(): void {
    if (this.at('"""') || this.at("'''")) return this.multiline(this.at('"""') ? '"""' : "'''");
    if (this.at('"')) return void this.basicString();
    if (this.at("'")) return void this.literalString();
    if (this.at("[")) {
      this.pos++;
      for (;;) {
        this.skipBlank();
        if (this.at("]")) break;
        this.value();
        this.skipBlank();
        if (this.at(",")) this.pos++;
        else if (!this.at("]")) this.fail('an array item is not followed by "," or "]"');
      }
      this.pos++;
      return;
    }
    if (this.at("{")) {
      this.pos++;
      for (;;) {
        this.skipBlank();
        if (this.at("}")) break;
        this.key();
        this.skipSpaces();
        if (!this.at("=")) this.fail('a key is not followed by "="');
        this.pos++;
        this.skipSpaces();
        this.value();
        this.skipBlank();
        if (this.at(",")) this.pos++;
        else if (!this.at("}")) this.fail('an inline table item is not followed by "," or "}"');
      }
      this.pos++;
      return;
    }
    SCALAR.lastIndex = this.pos;
    const m = SCALAR.exec(this.text);
    if (!m || !SCALAR_FORM.test(m[0])) this.fail("a value is expected");
    this.pos += m[0].length;
    // A date and a time may be separated by a space.
    if (/^\d{4}-\d{2}-\d{2}$/.test(m[0]) && /^ \d{2}:/.test(this.text.slice(this.pos, this.pos + 4))) {
      SCALAR.lastIndex = ++this.pos;
      this.pos += SCALAR.exec(this.text)![0].length;
    }
  }
}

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
    statements = new Scanner(text).statements();
  } catch (err) {
    if (err instanceof TomlSyntax) return { warning: `it is not valid TOML (${err.message}); left as it is — fix it, then connect again` };
    throw err;
  }
  const name = `[${table.join(".")}]`;
  const elsewhere = { warning: `it defines ${name} in a form Sorvanta does not edit (inline or with dotted keys); left as it is — write it as a ${name} table, then connect again` };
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
