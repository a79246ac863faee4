/**
 * Test support: a server record with only the parts a case looks at. The pages read a missing list
 * or field as empty, so a case writes just what it needs and hands the record over with `asRecord`.
 */
export type RecordParts<T> = T extends readonly (infer Item)[]
  ? RecordParts<Item>[]
  : T extends object
    ? { [K in keyof T]?: RecordParts<T[K]> }
    : T;

export function asRecord<T>(parts: RecordParts<T> | null): T | null {
  return parts as T | null;
}
