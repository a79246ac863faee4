import type { CreatedNote } from "@sorvanta/contract";
import { apiRequest } from "../../foundation/api";
import { initialNewNoteDraft, type NewNoteDraft } from "./newNoteDraft";
import { parseKeyPoints } from "./parseKeyPoints";

/** Shell operations the new-note submission drives. */
export interface NewNoteOps {
  /** `newNoteOpen` := false */
  onClose: () => void;
  /** `newNoteDraft` := the given draft */
  onDraftChange: (draft: NewNoteDraft) => void;
  onOpenNote: (id: string) => unknown;
  onNotify: (message: string) => void;
}

/** Creates the note in `project`; on success closes and resets the form and opens the new note. */
export async function submitNewNote(project: string, draft: NewNoteDraft, ops: NewNoteOps): Promise<void> {
  const cue = draft.cue.trim();
  const body = {
    project,
    type: draft.type,
    title: draft.title.trim(),
    conclusion: draft.conclusion.trim(),
    bullets: parseKeyPoints(draft.bulletsText),
    ...(cue !== "" ? { cue } : {}),
  };
  let created: CreatedNote;
  try {
    created = (await apiRequest("/api/notes", { method: "POST", body: JSON.stringify(body) })) as CreatedNote;
  } catch (error) {
    ops.onNotify((error instanceof Error && error.message) || "Note validation failed");
    return;
  }
  ops.onClose();
  ops.onDraftChange({ ...initialNewNoteDraft });
  await ops.onOpenNote(created.id);
}
