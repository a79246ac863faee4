// A structural scan of a TOML file: its statements (table headers and key/value pairs) with their
// spans, enough to edit one table safely. It refuses what it cannot read; it is not a full
// validator (duplicate keys across tables, number ranges and the like pass).

export interface Statement {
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

export class TomlSyntax extends Error {}

const BARE_KEY = /[A-Za-z0-9_-]+/y;
const SCALAR = /[0-9A-Za-z_:.+-]+/y;
const SCALAR_FORM = /^(true|false|[+-]?(inf|nan)|[+-]?\d[\w.:+-]*|\d{2}:\d{2}[\w.:+-]*)$/;
const ESCAPE = /\\(["\\bfnrte]|x[0-9A-Fa-f]{2}|u[0-9A-Fa-f]{4}|U[0-9A-Fa-f]{8})/y;
const SIMPLE_ESCAPES: Record<string, string> = { '"': '"', "\\": "\\", b: "\b", f: "\f", n: "\n", r: "\r", t: "\t", e: "\x1b" };

export class TomlScanner {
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
