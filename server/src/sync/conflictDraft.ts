// The side of a conflict that the user did not choose is kept beside the other drafts, named after
// the document and the side it came from, with the document's own extension.
import { DRAFTS_DIR } from "../doc/draftFile";

export function conflictDraftPath(rel: string, side: "local" | "remote", now: Date, n = 1): string {
  const slash = rel.lastIndexOf("/");
  const dot = rel.lastIndexOf(".");
  const ext = dot > slash + 1 ? rel.slice(dot) : "";
  const stem = (ext ? rel.slice(0, -ext.length) : rel).replace(/\//g, "--").replace(/^\.+/, "");
  const pad = (v: number) => String(v).padStart(2, "0");
  const stamp = `${now.getFullYear()}${pad(now.getMonth() + 1)}${pad(now.getDate())}-${pad(now.getHours())}${pad(now.getMinutes())}${pad(now.getSeconds())}`;
  return `${DRAFTS_DIR}/${stem}.${side}-${stamp}${n > 1 ? `-${n}` : ""}${ext}`;
}
