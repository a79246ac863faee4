import { useEffect, type RefObject } from "react";

export function isQuickLogShortcut(event: KeyboardEvent): boolean {
  // Alt+Space by physical key: the character Option produces on a Mac does not matter.
  if (event.altKey && event.code === "Space") return true;
  // Chrome sends key-downs without a key for autofill; they are not shortcuts.
  const key = typeof event.key === "string" ? event.key.toLowerCase() : "";
  return (event.metaKey || event.ctrlKey) && key === "k";
}

/**
 * One window listener for the shell's life. It listens in the capture phase so that an editor
 * that stops its key events cannot swallow the shortcut.
 */
export function useQuickLogShortcuts(input: RefObject<HTMLInputElement | null>): void {
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (!isQuickLogShortcut(event)) return;
      event.preventDefault();
      input.current?.focus();
    };
    window.addEventListener("keydown", onKeyDown, true);
    return () => window.removeEventListener("keydown", onKeyDown, true);
  }, [input]);
}
