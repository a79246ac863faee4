// Which scheduler the vault's cards use, and FSRS's desired retention.
//
// This lives in the vault, not in the machine-local config (settings/configStore.ts): the schedule
// is a replay of every device's review log, and two devices give the same schedule only when they
// replay with the same scheduler and retention. A machine-local choice would let a laptop say a
// card is due today while the desktop says next week. Like the review logs, each device appends
// its changes to a file of its own (`scheduler-<device>.jsonl`), so a sync never meets a conflict
// here; the newest change across all files wins (ties broken by device id), which every device
// works out alike from the same files.
import { isSchedulerName } from "./fsrsSchedule";
import type { SchedulerSetting } from "@sorvanta/contract/cardRecords";
import { CARDS_DIR } from "./reviewLog";

export const DEFAULT_SETTING: SchedulerSetting = { scheduler: "sm2", desiredRetention: 0.9 };
export const MIN_RETENTION = 0.7;
export const MAX_RETENTION = 0.97;

const SETTING_NAME = /^scheduler-([A-Za-z0-9_-]{1,64})\.jsonl$/;
export const settingLogPath = (deviceId: string) => `${CARDS_DIR}/scheduler-${deviceId}.jsonl`;

/** The device id of a setting file's name, or null when the file is not one. */
export function settingDevice(fileName: string): string | null {
  return SETTING_NAME.exec(fileName)?.[1] ?? null;
}

export interface SettingEntry extends SchedulerSetting {
  at: string;
  device: string;
}

export const isRetention = (x: unknown): x is number => typeof x === "number" && x >= MIN_RETENTION && x <= MAX_RETENTION;

/** One setting file's changes; lines that are not whole, valid changes are skipped. */
export function parseSettingLog(text: string, device: string): SettingEntry[] {
  const out: SettingEntry[] = [];
  for (const line of text.split("\n")) {
    if (line.trim() === "") continue;
    try {
      const e = JSON.parse(line) as Partial<SettingEntry>;
      if (typeof e.at !== "string" || Number.isNaN(Date.parse(e.at))) continue;
      if (!isSchedulerName(e.scheduler) || !isRetention(e.desiredRetention)) continue;
      out.push({ at: e.at, device, scheduler: e.scheduler, desiredRetention: e.desiredRetention });
    } catch {
      // a line cut short by a crash
    }
  }
  return out;
}

/** The setting in force: the latest change of any device, else the default. */
export function currentSetting(entries: readonly SettingEntry[]): SchedulerSetting {
  let best: SettingEntry | null = null;
  for (const e of entries) {
    if (!best) {
      best = e;
      continue;
    }
    const t = Date.parse(e.at);
    const bt = Date.parse(best.at);
    if (t > bt || (t === bt && e.device >= best.device)) best = e;
  }
  return best ? { scheduler: best.scheduler, desiredRetention: best.desiredRetention } : DEFAULT_SETTING;
}
