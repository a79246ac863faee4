// A quick reader for the plain front matter that notes almost always have (`key: value` lines and
// `- item` lists). Reading ten thousand notes at start with a full YAML parser is the slowest part
// of start-up; anything this reader is not sure about returns null and goes to the full parser.

const KEY_ONLY_RE = /^[A-Za-z_][A-Za-z0-9_-]*$/;
/** Plain values the core schema would not read as text (numbers, booleans, null, …). */
const NON_TEXT_RE =
  /^(?:[-+]?(?:\.[0-9]+|[0-9]+(?:\.[0-9]*)?)(?:[eE][-+]?[0-9]+)?|0o[0-7]+|0x[0-9a-fA-F]+|[-+]?\.(?:inf|Inf|INF)|\.(?:nan|NaN|NAN)|null|Null|NULL|~)$/;
const BOOL: Record<string, boolean> = { true: true, True: true, TRUE: true, false: false, False: false, FALSE: false };
/** Characters that start something other than a plain scalar, or that a plain scalar cannot hold. */
const SPECIAL_START = /^[-?:,[\]{}#&*!|>'"%@`]/;
/** First characters with which a plain value can be something other than text. */
const MAYBE_NON_TEXT = new Set([..."0123456789+-.nN~"]);
const CONTROL_RE = /[\t\x00-\x08\x0b-\x1f]/;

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
  if (SPECIAL_START.test(v) || (MAYBE_NON_TEXT.has(v[0]) && NON_TEXT_RE.test(v))) return { ok: false };
  if (v.includes(": ") || v.includes(" #") || v.endsWith(":") || CONTROL_RE.test(v)) return { ok: false };
  return { ok: true, value: v };
}

export type SimpleValue = string | boolean | string[];

/** The members of a plain front matter, or null when it needs the full YAML parser. */
export function readSimpleFrontMatter(fm: string): Record<string, SimpleValue> | null {
  const out: Record<string, SimpleValue> = {};
  let list: string[] | null = null;
  let from = 0;
  while (from <= fm.length) {
    let to = fm.indexOf("\n", from);
    if (to < 0) to = fm.length;
    const line = fm.slice(from, to);
    from = to + 1;
    if (line === "") {
      list = null;
      continue;
    }
    if (line.charCodeAt(line.length - 1) === 13) return null;
    const first = line.charCodeAt(0);
    if (first === 32 || first === 45) {
      // A list item under the key before it: "- x" or up to four spaces then "- x".
      if (!list) return null;
      const item = /^ {0,4}- (.*)$/.exec(line);
      if (!item) return null;
      const s = scalar(item[1]);
      if (!s.ok || typeof s.value !== "string") return null;
      list.push(s.value);
      continue;
    }
    const colon = line.indexOf(":");
    if (colon <= 0) return null;
    const key = line.slice(0, colon);
    if (!KEY_ONLY_RE.test(key) || key in out || key === "__proto__") return null;
    if (colon === line.length - 1 || line.slice(colon + 1).trim() === "") {
      list = [];
      out[key] = list;
      continue;
    }
    if (line.charCodeAt(colon + 1) !== 32) return null;
    list = null;
    const s = scalar(line.slice(colon + 2));
    if (!s.ok) return null;
    out[key] = s.value;
  }
  // A key with nothing under it is null in YAML, not an empty list.
  for (const v of Object.values(out)) if (Array.isArray(v) && v.length === 0) return null;
  return out;
}
