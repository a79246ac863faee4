// Note-link suggestions under the text editor; operated by clicking only.
import type { Suggestion } from "./documentRecords";

export interface SuggestionPopupProps {
  items: Suggestion[];
  onPick(item: Suggestion): void;
}

export function SuggestionPopup({ items, onPick }: SuggestionPopupProps) {
  return (
    <div className="sv-autocomplete-popup" role="listbox">
      {items.map((item) => (
        <button
          type="button"
          key={item.id}
          className="sv-ac-item"
          // Keep the caret in the editor until the pick has been applied.
          onMouseDown={(event) => event.preventDefault()}
          onClick={() => onPick(item)}
        >
          <b>{item.title}</b>
          <span>
            {item.project} · {item.id}
          </span>
        </button>
      ))}
    </div>
  );
}
