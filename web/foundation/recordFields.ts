// Readers for fields of server records. A record from a confused or foreign server may hold
// anything; the frame must keep drawing, so lists and texts are checked before use.

export function listOf<T = unknown>(value: unknown): T[] {
  return Array.isArray(value) ? (value as T[]) : [];
}

export function textList(value: unknown): string[] {
  return listOf(value).filter((item): item is string => typeof item === "string");
}

export function textOf(value: unknown): string {
  return typeof value === "string" ? value : "";
}

export function numberOf(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) ? value : 0;
}

export function fieldOf(record: unknown, name: string): unknown {
  return record !== null && typeof record === "object" && !Array.isArray(record) ? (record as Record<string, unknown>)[name] : undefined;
}

/** The message of a failure for a notice, or "" when it has none. */
export function errorText(error: unknown): string {
  return error instanceof Error ? error.message : "";
}
