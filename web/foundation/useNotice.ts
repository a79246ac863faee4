import { useCallback, useEffect, useRef, useState } from "react";

export const NOTICE_MS = 4200;

/** An error notice looks different from a plain one, so a failure is never read as a success. */
export type NoticeTone = "info" | "error";

export interface NoticeOptions {
  tone?: NoticeTone;
}

export type Notify = (message: string, options?: NoticeOptions) => void;

/**
 * The one transient notice. Each message starts its own timer, which clears the notice only if
 * it still shows that same text: a newer, different message keeps its full time.
 */
export function useNotice(): [string | null, Notify, NoticeTone] {
  const [notice, setNotice] = useState<string | null>(null);
  const [tone, setTone] = useState<NoticeTone>("info");
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());

  useEffect(() => {
    const pending = timers.current;
    return () => {
      for (const timer of pending) clearTimeout(timer);
      pending.clear();
    };
  }, []);

  const notify = useCallback<Notify>((message, options) => {
    setNotice(message);
    setTone(options?.tone ?? "info");
    const timer = setTimeout(() => {
      timers.current.delete(timer);
      setNotice((current) => (current === message ? null : current));
    }, NOTICE_MS);
    timers.current.add(timer);
  }, []);

  return [notice, notify, tone];
}
