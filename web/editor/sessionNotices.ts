// The words for what the document sync has to tell, in the view's language. A failure carries
// the server's own explanation when it has one.
import type { UiTextRecord } from "../foundation/texts";
import { failureMessage } from "./failureMessage";
import type { LaneStatus, SyncNotice } from "./session/syncTypes";

export function noticeText(notice: SyncNotice, texts: UiTextRecord): string {
  switch (notice.kind) {
    case "saveFailed":
      return failureMessage(notice.error, notice.lane === "text" ? texts.saveFailed : texts.mapSyncFailed);
    case "loadFailed":
      return failureMessage(notice.error, texts.docLoadFailed);
    case "conflictReloaded":
      return notice.serverText ?? texts.conflictReloaded;
    case "draftKept":
      return notice.serverText ?? texts.draftPreserved;
  }
}

// The toolbar shows one state for both panes: the one that most needs a person's eye.
const STATUS_URGENCY: readonly LaneStatus[] = ["retrying", "unsaved", "saving", "saved"];

export function viewSaveStatus(text: LaneStatus, map: LaneStatus): LaneStatus {
  return STATUS_URGENCY.find((status) => status === text || status === map) ?? "saved";
}

export function saveStatusLabel(status: LaneStatus, texts: UiTextRecord): string {
  switch (status) {
    case "saved":
      return texts.saved;
    case "saving":
      return texts.saving;
    case "unsaved":
      return texts.saveUnsaved;
    case "retrying":
      return texts.saveRetrying;
  }
}
