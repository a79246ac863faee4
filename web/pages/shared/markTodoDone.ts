// Closing a to-do from a list: PATCH its status to done, and say how it went.
import type { NotePatchBody } from "@sorvanta/contract";
import { apiRequest } from "../../foundation/api";
import { callWithNotice } from "../../foundation/callWithNotice";
import type { UiTextRecord } from "../../foundation/texts";
import type { Notify } from "../../foundation/useNotice";

/** True once the server has the to-do done; a refusal shows the server's error and hint instead. */
export async function markTodoDone(id: string, title: string, texts: UiTextRecord, notify: Notify): Promise<boolean> {
  const body: NotePatchBody = { status: "done" };
  const outcome = await callWithNotice(
    notify,
    () => apiRequest(`/api/notes/${encodeURIComponent(id)}`, { method: "PATCH", body: JSON.stringify(body) }),
    texts.markDoneFailed,
  );
  if (outcome.ok) notify(texts.todoMarkedDone.replace("{title}", title));
  return outcome.ok;
}
