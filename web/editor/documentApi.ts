// The document view's server calls; every value placed in a path or query is encoded.
import { apiRequest } from "../foundation/api";
import type { DocumentRecord, NoteRecord, SaveAnswer, Suggestion } from "./documentRecords";
import type { MindNode, ViewState } from "./mindNode";

export function fetchDocument(docPath: string): Promise<DocumentRecord> {
  return apiRequest<DocumentRecord>(`/api/doc?path=${encodeURIComponent(docPath)}`);
}

export function fetchNote(noteId: string): Promise<NoteRecord> {
  return apiRequest<NoteRecord>(`/api/notes/${encodeURIComponent(noteId)}`);
}

export interface TextSave {
  path: string;
  content: string;
  layout?: string;
  baseHash: string;
  /** The document view that saves (see newViewId). */
  viewId: string;
}

export function putText({ path, content, layout, baseHash, viewId }: TextSave): Promise<SaveAnswer> {
  const body =
    layout === undefined
      ? { path, content, baseHash, source: "editor", viewId }
      : { path, content, layout, baseHash, source: "editor", viewId };
  return apiRequest<SaveAnswer>("/api/doc", { method: "PUT", body: JSON.stringify(body) });
}

export interface TreeSave {
  path: string;
  mindTree: MindNode;
  outlineMeta: unknown;
  baseHash: string;
  viewId: string;
}

export function putTree({ path, mindTree, outlineMeta, baseHash, viewId }: TreeSave): Promise<SaveAnswer> {
  const body = { path, mindTree, outlineMeta, baseHash, source: "mindmap", viewId };
  return apiRequest<SaveAnswer>("/api/doc", { method: "PUT", body: JSON.stringify(body) });
}

export function putViewState(path: string, viewState: ViewState): Promise<unknown> {
  return apiRequest("/api/doc/view-state", { method: "PUT", body: JSON.stringify({ path, viewState }) });
}

export async function fetchSuggestions(query: string): Promise<Suggestion[]> {
  const answer = await apiRequest<unknown>(`/api/autocomplete?q=${encodeURIComponent(query)}`);
  return Array.isArray(answer) ? (answer as Suggestion[]) : [];
}
