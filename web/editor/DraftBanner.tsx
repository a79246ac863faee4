// Tells where the unsaved text went when the file changed underneath it.
export interface DraftBannerProps {
  draftFile: string;
  onClose(): void;
}

export function DraftBanner({ draftFile, onClose }: DraftBannerProps) {
  return (
    <div className="sv-alert sv-alert-warn" role="alert">
      <span>
        External update applied. Unsaved draft saved to <code>{draftFile}</code>
      </span>
      <button type="button" aria-label="Close" onClick={onClose}>
        ×
      </button>
    </div>
  );
}
