import { initialNewNoteDraft, type NewNoteDraft } from "./newNoteDraft";
import type { ProjectHome } from "@sorvanta/contract";
import { KeptState } from "../../foundation/KeptState";

/** What the project page keeps across page switches. */
export interface ProjectMemory {
  /** The last home loaded, of whichever project; the next project's home replaces it when it arrives. */
  home: ProjectHome | null;
  newNoteOpen: boolean;
  newNoteDraft: NewNoteDraft;
}

export function newProjectMemory(): KeptState<ProjectMemory> {
  return new KeptState<ProjectMemory>({ home: null, newNoteOpen: false, newNoteDraft: initialNewNoteDraft });
}
