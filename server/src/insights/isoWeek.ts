// The ISO 8601 week (Monday to Sunday) that a local day falls in.
import { addDays } from "../vault/clock";

export interface IsoWeek {
  /** e.g. "2026-W50" */
  label: string;
  monday: string;
  sunday: string;
}

export function isoWeekOf(day: string): IsoWeek {
  const weekday = (new Date(`${day}T00:00:00Z`).getUTCDay() + 6) % 7; // Monday 0 … Sunday 6
  const monday = addDays(day, -weekday);
  // The week belongs to the year of its Thursday; week 1 holds that year's first Thursday.
  const thursday = addDays(monday, 3);
  const year = Number(thursday.slice(0, 4));
  const firstThursdayOrdinal = Math.floor((Date.parse(`${thursday}T00:00:00Z`) - Date.parse(`${year}-01-01T00:00:00Z`)) / 86_400_000);
  const week = Math.floor(firstThursdayOrdinal / 7) + 1;
  return { label: `${year}-W${String(week).padStart(2, "0")}`, monday, sunday: addDays(monday, 6) };
}
