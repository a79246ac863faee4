import type { FormEvent, RefObject } from "react";
import { QUICK_SYMBOLS, type UiTextRecord } from "../foundation/texts";

export const QUICK_LOG_LIMIT = 140;
// The counter warns a little before the limit; the text is never cut or refused here.
const COUNTER_WARN_ABOVE = 125;

interface QuickBarProps {
  texts: UiTextRecord;
  /** Project names of the bootstrap record, or null while there is none. */
  projects: string[] | null;
  text: string;
  symbol: string;
  project: string;
  inputRef: RefObject<HTMLInputElement | null>;
  onTextChange(text: string): void;
  onSymbolChange(symbol: string): void;
  onProjectChange(project: string): void;
  onSubmit(): void;
}

export function QuickBar(props: QuickBarProps) {
  const { texts, projects, text, symbol, project, inputRef } = props;
  const count = Array.from(text).length;
  const empty = text.trim() === "";
  const projectOptions = projects ?? ["inbox"];

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (!empty) props.onSubmit();
  };

  return (
    <form className="sv-quickbar" onSubmit={submit}>
      <select aria-label="Symbol" value={symbol} onChange={(e) => props.onSymbolChange(e.target.value)}>
        <option value="">Auto</option>
        {QUICK_SYMBOLS.map((s) => (
          <option key={s} value={s}>
            {s}
          </option>
        ))}
      </select>
      <select aria-label="Project" value={project} onChange={(e) => props.onProjectChange(e.target.value)}>
        {projectOptions.map((name) => (
          <option key={name} value={name}>
            [{name}]
          </option>
        ))}
      </select>
      <input
        ref={inputRef}
        type="text"
        data-testid="quick-input"
        value={text}
        placeholder={texts.quickPlaceholder}
        onChange={(e) => props.onTextChange(e.target.value)}
      />
      <span className={count > COUNTER_WARN_ABOVE ? "sv-char-count over" : "sv-char-count"}>
        {count}/{QUICK_LOG_LIMIT}
      </span>
      <button type="submit" data-testid="quick-submit" disabled={empty}>
        {texts.quickSend}
      </button>
    </form>
  );
}
