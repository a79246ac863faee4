// Edits one Mermaid block of a node with a live preview; the canvas writes the result back.
import { useEffect, useRef, useState } from "react";
import { failureMessage } from "./failureMessage";
import { diagramCache, renderMermaid } from "./renderMermaid";

export interface MermaidDialogProps {
  initialCode: string;
  onCancel(): void;
  onSave(code: string): void;
}

export function MermaidDialog({ initialCode, onCancel, onSave }: MermaidDialogProps) {
  const [code, setCode] = useState(initialCode);
  const [previewSvg, setPreviewSvg] = useState(() => diagramCache.get(initialCode.trim()) ?? "");
  const [error, setError] = useState("");
  // Renders finish in any order; only the one for the text now in the box may show.
  const currentCode = useRef(initialCode);
  const open = useRef(true);
  useEffect(() => {
    open.current = true;
    return () => {
      open.current = false;
    };
  }, []);

  const change = (next: string) => {
    setCode(next);
    setError("");
    currentCode.current = next;
    renderMermaid(next).then(
      (svg) => {
        if (!open.current || currentCode.current !== next) return;
        setPreviewSvg(svg);
        setError("");
      },
      (failure: unknown) => {
        if (!open.current || currentCode.current !== next) return;
        setError(failureMessage(failure, "Diagram error"));
      },
    );
  };

  return (
    <div className="sv-modal-backdrop" onClick={onCancel}>
      <div
        className="sv-modal sv-mermaid-modal"
        data-testid="mermaid-modal"
        role="dialog"
        aria-modal="true"
        onClick={(event) => event.stopPropagation()}
      >
        <h3>Edit Node Mermaid Diagram</h3>
        <div className="sv-two-col">
          <textarea
            data-testid="mermaid-modal-input"
            rows={8}
            value={code}
            spellCheck={false}
            onChange={(event) => change(event.target.value)}
          />
          {error ? (
            <div className="sv-mermaid-preview">
              <p className="sv-muted">{error}</p>
            </div>
          ) : (
            // Mermaid's own output (strict security level), never note text.
            <div className="sv-mermaid-preview" dangerouslySetInnerHTML={{ __html: previewSvg }} />
          )}
        </div>
        <div className="sv-btn-row end">
          <button type="button" onClick={onCancel}>
            Cancel
          </button>
          <button type="button" className="primary" data-testid="mermaid-modal-save" onClick={() => onSave(code)}>
            Save Diagram
          </button>
        </div>
      </div>
    </div>
  );
}
