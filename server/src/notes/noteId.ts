import { randomBytes } from "node:crypto";
import { localDay } from "../vault/clock";

/** A new note id: the local day as YYYYMMDD, "-", six lower-case hex digits. */
export function newNoteId(now: Date = new Date()): string {
  return `${localDay(now).replaceAll("-", "")}-${randomBytes(3).toString("hex")}`;
}
