// The settings page's notices: what each action says when it worked, and in which tone. They read
// the same in both languages.
import type { QueueRun, SyncResult } from "@sorvanta/contract";
import { fieldOf, listOf, numberOf, textList, textOf } from "../../foundation/recordFields";
import type { NoticeTone } from "../../foundation/useNotice";

export interface SettingsNotice {
  text: string;
  tone: NoticeTone;
}

const info = (text: string): SettingsNotice => ({ text, tone: "info" });

/** A sync that did not sync is never told as a success; a failure says what to do. */
export function syncNotice(answer: Partial<SyncResult> | unknown): SettingsNotice {
  if (fieldOf(answer, "synced") === true) return info("Sync complete");
  const problem = fieldOf(answer, "problem");
  const error = textOf(fieldOf(problem, "error"));
  if (error) return { text: `Sync: ${error}. ${textOf(fieldOf(problem, "hint"))}`.trim(), tone: "error" };
  const text = (name: string) => textOf(fieldOf(answer, name));
  return { text: `Sync: ${text("reason") || text("pushError") || "local only"}`, tone: "error" };
}

/** Tasks done, and those that failed with the model's error. */
export function queueNotice(answer: Partial<QueueRun> | unknown): SettingsNotice {
  const done = `Processed ${numberOf(fieldOf(answer, "processed"))} tasks`;
  const failed = numberOf(fieldOf(answer, "failed"));
  if (failed === 0) return info(done);
  const error = textOf(fieldOf(answer, "error"));
  return { text: `${done}; ${failed} failed${error ? `: ${error}` : ""}`, tone: "error" };
}

/** Files written, and those left alone with the reason. */
export function connectNotice(answer: unknown): SettingsNotice {
  const done = `Connected ${listOf(fieldOf(answer, "written")).length} agent config files`;
  const warnings = textList(fieldOf(answer, "warnings"));
  return warnings.length === 0 ? info(done) : { text: `${done}; not written: ${warnings.join("; ")}`, tone: "error" };
}

export const REMOTE_SAVED = info("Remote saved");
export const LLM_SAVED = info("LLM settings saved");
export const tidyNotice = (answer: unknown) => info(`Tidied ${listOf(fieldOf(answer, "moved")).length} loose .md files`);
