import { useCallback, useRef, useState } from "react";
import { apiRequest } from "../foundation/api";
import { errorText } from "../foundation/recordFields";
import type { Locale } from "../foundation/texts";
import { useQuickLogShortcuts } from "./useQuickLogShortcuts";

interface QuickLogOps {
  locale: Locale;
  /** Completes once the Today record is applied; the notice waits for it. */
  loadToday: () => Promise<unknown>;
  notify: (message: string) => void;
}

/** The quick bar's state, its shortcuts and its submission to today's journal. */
export function useQuickLog({ locale, loadToday, notify }: QuickLogOps) {
  const [text, setText] = useState("");
  const [symbol, setSymbol] = useState("");
  const [project, setProject] = useState("inbox");
  const inputRef = useRef<HTMLInputElement>(null);
  // The notice speaks the language chosen when it is shown, not when the log was sent.
  const localeRef = useRef(locale);
  localeRef.current = locale;

  useQuickLogShortcuts(inputRef);

  const submit = async () => {
    const trimmed = text.trim();
    if (trimmed === "") return;
    try {
      await apiRequest("/api/journal", {
        method: "POST",
        body: JSON.stringify({ text: trimmed, ...(symbol ? { symbol } : {}), project }),
      });
    } catch (error) {
      notify(errorText(error) || "Failed to append journal");
      return;
    }
    setText("");
    setSymbol("");
    try {
      await loadToday();
      notify(localeRef.current === "zh" ? "已记入今日日志" : "Logged to today's journal");
    } catch (error) {
      notify(errorText(error) || "Failed to append journal");
    }
  };

  /** A bootstrap record's projects: a project that is no longer listed gives way to the first one. */
  const followProjects = useCallback((projects: string[]) => {
    if (projects.length > 0) setProject((current) => (projects.includes(current) ? current : projects[0]));
  }, []);

  return {
    /** The quick bar's props, but for its texts and projects. */
    bar: {
      text,
      symbol,
      project,
      inputRef,
      onTextChange: setText,
      onSymbolChange: setSymbol,
      onProjectChange: setProject,
      onSubmit: () => void submit(),
    },
    setProject,
    followProjects,
  };
}
