// The text pane: the markdown editor, note-link completion, and image paste and drop.
import { useLayoutEffect, useRef, type ClipboardEvent, type DragEvent } from "react";
import type { UiTextRecord } from "../foundation/texts";
import type { Suggestion } from "./documentRecords";
import { isImageFile } from "./uploadImage";
import { uploadImagesAsMarkdown } from "./uploadImagesAsMarkdown";
import { SuggestionPopup } from "./SuggestionPopup";
import type { DocumentSession } from "./useDocumentSession";
import { useNoteLinkSuggestions } from "./useNoteLinkSuggestions";

export interface MarkdownPaneProps {
  docPath: string;
  texts: UiTextRecord;
  session: DocumentSession;
  onNotify(text: string): void;
}

export function MarkdownPane({ docPath, texts, session, onNotify }: MarkdownPaneProps) {
  const editor = useRef<HTMLTextAreaElement>(null);
  const suggestions = useNoteLinkSuggestions();
  // Where the caret goes once the picked text is on screen (React resets it on a new value).
  const caretAfterPick = useRef<number | null>(null);
  useLayoutEffect(() => {
    const caret = caretAfterPick.current;
    if (caret === null || !editor.current) return;
    caretAfterPick.current = null;
    editor.current.focus();
    editor.current.setSelectionRange(caret, caret);
  }, [session.content]);

  const pick = (item: Suggestion) => {
    if (suggestions.query === null) return;
    const start = suggestions.start;
    const end = start + 2 + suggestions.query.length;
    const text = session.content.slice(0, start) + item.insertText + session.content.slice(end);
    suggestions.close();
    session.replaceText(text);
    caretAfterPick.current = start + item.insertText.length;
  };

  const shownDoc = useRef(docPath);
  shownDoc.current = docPath;

  const insertImages = async (files: File[]) => {
    if (session.readonly) return;
    const lines = await uploadImagesAsMarkdown(docPath, files, onNotify);
    const area = editor.current;
    // Images stored for one document never land in the text of the next one.
    if (lines.length === 0 || !area || shownDoc.current !== docPath) return;
    // The selection as it is now: the user may have moved on while the upload ran.
    const text = area.value;
    const next = text.slice(0, area.selectionStart) + lines.join("\n") + text.slice(area.selectionEnd);
    session.replaceText(next);
  };

  const onPaste = (event: ClipboardEvent<HTMLTextAreaElement>) => {
    const data = event.clipboardData;
    const images = Array.from(data.files).filter(isImageFile);
    if (images.length === 0 || data.getData("text/plain") !== "") return;
    event.preventDefault();
    void insertImages(images);
  };

  const onDrop = (event: DragEvent<HTMLTextAreaElement>) => {
    const images = Array.from(event.dataTransfer.files).filter(isImageFile);
    if (images.length === 0) return;
    event.preventDefault();
    void insertImages(images);
  };

  return (
    <div className="sv-pane sv-markdown-pane">
      <textarea
        ref={editor}
        data-testid="md-editor"
        className="sv-md-textarea"
        value={session.content}
        readOnly={session.readonly}
        spellCheck={false}
        onChange={(event) => {
          const caret = event.target.selectionStart;
          session.typeText(event.target.value, caret);
          suggestions.update(event.target.value, caret);
        }}
        onPaste={onPaste}
        onDrop={onDrop}
      />
      {suggestions.query !== null && suggestions.items.length > 0 && <SuggestionPopup items={suggestions.items} onPick={pick} />}
      <div className="sv-editor-footer">{texts.pasteHint}</div>
    </div>
  );
}
