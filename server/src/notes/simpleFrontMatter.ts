// A quick reader for the plain front matter that notes almost always have (`key: value` lines and
// `- item` lists). Reading ten thousand notes at start with a full YAML parser is the slowest part
// of start-up; anything this reader is not sure about returns null and goes to the full parser.

const KEY_RE = /^([A-Za-z_][A-Za-z0-9_-]*):(?: (.*))?$/;
/** Plain values the core schema would not read as text (numbers, booleans, null, …). */
const NON_TEXT_RE = /^(?:[-+]?(?:\.[0-9]+|[0-9]+(?:\.[0-9]*)?)(?:[eE][-+]?[0-9]+)?|0o[0-7]+|0x[0-9a-fA-F]+|[-+]?\.(?:inf|Inf|INF)|\.(?:nan|NaN|NAN)|null|Null|NULL|~)$/;
const BOOL: Record<string, boolean> = { true: true, True: true, TRUE: true, false: false, False: false, FALSE: false };
/** Characters that start something other than a plain scalar, or that a plain scalar cannot hold. */
const SPECIAL_START = /^[-?:,\[\]{}#&*!|>'"%@`]/;

function scalar(raw: string): { ok: true; value: string | boolean } | { ok: false } {
  const v = raw.trim();
  if (v === "") return { ok: false };
  if (v in BOOL) return { ok: true, value: BOOL[v] };
  if (v.startsWith('"')) {
    // Double-quoted: JSON's escapes are a subset of YAML's; anything else goes to the full parser.
    if (!/^"(?:[^"\\]|\\["\\/bfnrt]|\\u[0-9a-fA-F]{4})*"$/.test(v)) return { ok: false };
    try {
      return { ok: true, value: JSON.parse(v) as string };
    } catch {
      return { ok: false };
    }
  }
  if (v.startsWith("'")) {
    if (!/^'(?:[^']|'')*'$/.test(v)) return { ok: false };
    return { ok: true, value: v.slice(1, -1).replaceAll("''", "'") };
  }
  if (SPECIAL_START.test(v) || NON_TEXT_RE.test(v) || v.includes(": ") || v.includes(" #") || v.endsWith(":") || /[\t\x00-\x08\x0b-\x1f]/.test(v)) return { ok: false };
  return { ok: true, value: v };
}

export type SimpleValue = string | boolean | string[];

/** The members of a plain front matter, or null when it needs the full YAML parser. */
export function readSimpleFrontMatter(fm: string): Record<string, SimpleValue> | null {
  const out: Record<string, SimpleValue> = {};
  let list: string[] | null = null;
  for (const line of fm.split("\n")) {
    if (line === "" || line === "\r") {
      list = null;
      continue;
    }
    if (line.endsWith("\r")) return null;
    const item = /^ {0,4}- (.*)$/.exec(line);
    if (item && list) {
      const s = scalar(item[1]);
      if (!s.ok || typeof s.value !== "string") return null;
      list.push(s.value);
      continue;
    }
    const m = KEY_RE.exec(line);
    if (!m) return null;
    const [, key, rest] = m;
    if (key in out || key === "__proto__") return null;
    if (rest === undefined || rest.trim() === "") {
      list = [];
      out[key] = list;
      continue;
    }
    list = null;
    const s = scalar(rest);
    if (!s.ok) return null;
    out[key] = s.value;
  }
  // A key with nothing under it is null in YAML, not an empty list.
  for (const v of Object.values(out)) if (Array.isArray(v) && v.length === 0) return null;
  return out;
}
