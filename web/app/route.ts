// What the main area shows. One value names the page and what it shows it for, so a document,
// project or focused note cannot outlive the page it belongs to.

/** The pages of the sidebar's navigation entries. */
export type NavPage = "today" | "search" | "timeline" | "cards" | "insights" | "team" | "settings";

export type Route =
  | { page: "today" }
  | { page: "search" }
  | { page: "timeline" }
  | { page: "cards" }
  | { page: "team" }
  | { page: "settings" }
  /** The evolution page, showing only the chain of `focusNoteId` when there is one. */
  | { page: "insights"; focusNoteId?: string }
  /** A project's home; "library" for the library. */
  | { page: "project"; name: string }
  /** A vault document in the document view; `noteId` when it was opened as a note. */
  | { page: "doc"; path: string; noteId?: string };

export const startRoute: Route = { page: "today" };
