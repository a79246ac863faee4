import { useCallback, useEffect, useRef, useState } from "react";

export const NOTICE_MS = 4200;

/**
 * The one transient notice. Each message starts its own timer, which clears the notice only if
 * it still shows that same text: a newer, different message keeps its full time.
 */
export function useNotice(): [string | null, (message: string) => void] {
  const [notice, setNotice] = useState<string | null>(null);
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());

  useEffect(() => {
    const pending = timers.current;
    return () => {
      for (const timer of pending) clearTimeout(timer);
      pending.clear();
    };
  }, []);

  const notify = useCallback((message: string) => {
    setNotice(message);
    const timer = setTimeout(() => {
      timers.current.delete(timer);
      setNotice((current) => (current === message ? null : current));
    }, NOTICE_MS);
    timers.current.add(timer);
  }, []);

  return [notice, notify];
}
