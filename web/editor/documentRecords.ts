// Records the document view exchanges with the server.
import type { TitledNote } from "@sorvanta/contract";
import type { MindNode } from "./mindNode";

export interface LintIssue {
  rule: string;
  msg: string;
}

export interface DocLint {
  ok: boolean;
  issues?: LintIssue[];
}

export interface DocumentRecord {
  content: string;
  hash: string;
  layout?: string;
  readonly?: boolean;
  outlineMeta?: unknown;
  mindTree?: MindNode | null;
  viewState?: unknown;
  warnings?: string[];
  docLint?: DocLint | null;
}

export interface SaveAnswer {
  content?: string;
  hash?: string;
  layout?: string;
  outlineMeta?: unknown;
  mindTree?: MindNode | null;
  warnings?: string[];
  conflict?: boolean;
  draftFile?: string;
}

export interface RelatedNote {
  id: string;
  title: string;
  conclusion?: string;
  relation?: string;
}

export interface JournalMention {
  date: string;
  line: string;
}

export interface RelatedRecord {
  forwardLinks?: RelatedNote[];
  backlinks?: RelatedNote[];
  semanticSimilar?: RelatedNote[];
  journalMentions?: JournalMention[];
}

export interface LinkPreview {
  kind: string;
  title: string;
  url?: string;
  subtitle?: string;
  metrics?: Record<string, string | number>;
  snippet?: string;
}

export interface NoteRecord {
  id?: string;
  type?: string;
  title?: string;
  status?: string;
  supersededBy?: TitledNote | null;
  related?: RelatedRecord | null;
  linkPreviews?: LinkPreview[];
}

export interface Suggestion {
  id: string;
  title: string;
  project?: string;
  insertText: string;
}
