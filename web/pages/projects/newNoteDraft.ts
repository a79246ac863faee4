import type { NoteType } from "@sorvanta/contract";

/** The new-note form's content; it is kept while the form is closed. */
export interface NewNoteDraft {
  type: NoteType;
  title: string;
  conclusion: string;
  bulletsText: string;
  cue: string;
}

export const initialNewNoteDraft: NewNoteDraft = {
  type: "experiment",
  title: "",
  conclusion: "",
  bulletsText: "",
  cue: "",
};
