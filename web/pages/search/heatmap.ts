/** The heatmap covers the last 16 weeks, today included. */
export const HEATMAP_DAYS = 112;

export type HeatLevel = 0 | 1 | 2 | 3;

export interface HeatCell {
  day: string;
  count: number;
  level: HeatLevel;
}

export function heatLevel(count: number): HeatLevel {
  if (count <= 0) return 0;
  if (count === 1) return 1;
  if (count <= 3) return 2;
  return 3;
}

const pad = (value: number) => String(value).padStart(2, "0");

/** The local calendar day of a date as YYYY-MM-DD. */
export function localDay(date: Date): string {
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

/**
 * The 112 day cells, oldest first, today last. Days are stepped on the calendar (noon of each
 * local day) rather than by 24-hour steps, which would repeat or skip a day across a
 * daylight-saving change.
 */
export function heatmapCells(now: Date, heatmap: Readonly<Record<string, unknown>> = {}): HeatCell[] {
  const cells: HeatCell[] = [];
  for (let i = 0; i < HEATMAP_DAYS; i += 1) {
    const date = new Date(now.getFullYear(), now.getMonth(), now.getDate() - (HEATMAP_DAYS - 1 - i), 12);
    const day = localDay(date);
    const raw = Object.prototype.hasOwnProperty.call(heatmap, day) ? heatmap[day] : 0;
    const count = typeof raw === "number" && Number.isFinite(raw) ? raw : 0;
    cells.push({ day, count, level: heatLevel(count) });
  }
  return cells;
}
