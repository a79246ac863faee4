// Calendar arithmetic on local days. Notes carry their day in the first ten characters of
// `created`, written in the writer's local time, so ranges are compared as YYYY-MM-DD text.

const pad = (n: number): string => String(n).padStart(2, "0");

export function localDay(date: Date): string {
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

/** The local day `days` calendar days after `date` (negative for before). */
export function addDays(date: Date, days: number): Date {
  return new Date(date.getFullYear(), date.getMonth(), date.getDate() + days);
}

/** Monday of the week that holds `date`. */
export function startOfWeek(date: Date): Date {
  const weekday = (date.getDay() + 6) % 7;
  return addDays(date, -weekday);
}

export function noteDay(created: string): string {
  return created.slice(0, 10);
}

export function isDay(text: string): boolean {
  return /^\d{4}-\d{2}-\d{2}$/.test(text);
}
