// Note-link completion: a "[[" before the caret asks the server for matching notes.
import { useCallback, useState } from "react";
import { fetchSuggestions } from "./documentApi";
import type { Suggestion } from "./documentRecords";
import { findNoteLinkTrigger } from "./textTriggers";

export interface NoteLinkSuggestions {
  query: string | null;
  start: number;
  items: Suggestion[];
  update(text: string, caret: number): void;
  close(): void;
}

export function useNoteLinkSuggestions(): NoteLinkSuggestions {
  const [query, setQuery] = useState<string | null>(null);
  const [start, setStart] = useState(0);
  const [items, setItems] = useState<Suggestion[]>([]);

  const close = useCallback(() => {
    setQuery(null);
    setItems([]);
  }, []);

  const update = useCallback(
    (text: string, caret: number) => {
      const trigger = findNoteLinkTrigger(text, caret);
      if (!trigger) {
        close();
        return;
      }
      setQuery(trigger.query);
      setStart(trigger.start);
      fetchSuggestions(trigger.query).then(setItems, () => {
        // suggestions are a convenience; a failed lookup shows nothing
      });
    },
    [close],
  );

  return { query, start, items, update, close };
}
