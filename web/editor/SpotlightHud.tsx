// The bar shown while the spotlight presentation runs.
export interface SpotlightHudProps {
  step: number;
  total: number;
  onPrev(): void;
  onNext(): void;
  onExit(): void;
}

export function SpotlightHud({ step, total, onPrev, onNext, onExit }: SpotlightHudProps) {
  return (
    <div className="sv-present-hud" data-testid="present-hud">
      <button type="button" onClick={onPrev}>
        ← Prev
      </button>
      <span>
        Spotlight {step || 1} / {total || 1}
      </span>
      <button type="button" onClick={onNext}>
        Next →
      </button>
      <button type="button" className="danger" data-testid="present-exit" onClick={onExit}>
        Exit
      </button>
    </div>
  );
}
