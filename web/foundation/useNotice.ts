import { useCallback, useEffect, useRef, useState } from "react";

export const NOTICE_MS = 4200;
/** A notice that offers an action (Undo, Restore) stays long enough to reach it. */
export const ACTION_NOTICE_MS = 12_000;

/** An error notice looks different from a plain one, so a failure is never read as a success. */
export type NoticeTone = "info" | "error";

/** One button on the notice; running it also clears the notice. */
export interface NoticeAction {
  label: string;
  run: () => void | Promise<void>;
}

export interface NoticeOptions {
  tone?: NoticeTone;
  action?: NoticeAction;
}

export type Notify = (message: string, options?: NoticeOptions) => void;

interface Shown {
  text: string;
  tone: NoticeTone;
  action: NoticeAction | null;
}

/** Whether the timer of `mine` may clear `current`: the same one, or the same plain text. */
function sameNotice(current: Shown, mine: Shown): boolean {
  return current === mine || (current.action === null && mine.action === null && current.text === mine.text);
}

/**
 * The one transient notice. Each message starts its own timer, which clears the notice only if
 * it still shows that same text: a newer, different message keeps its full time. A notice with an
 * action is cleared only by its own timer, or at once when its action runs.
 */
export function useNotice(): [string | null, Notify, NoticeTone, NoticeAction | null] {
  const [shown, setShown] = useState<Shown | null>(null);
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());

  useEffect(() => {
    const pending = timers.current;
    return () => {
      for (const timer of pending) clearTimeout(timer);
      pending.clear();
    };
  }, []);

  const notify = useCallback<Notify>((message, options) => {
    const given = options?.action;
    const mine: Shown = { text: message, tone: options?.tone ?? "info", action: null };
    const clear = () => setShown((current) => (current !== null && sameNotice(current, mine) ? null : current));
    if (given) {
      mine.action = {
        label: given.label,
        run: () => {
          clear();
          return given.run();
        },
      };
    }
    setShown(mine);
    const timer = setTimeout(
      () => {
        timers.current.delete(timer);
        clear();
      },
      given ? ACTION_NOTICE_MS : NOTICE_MS,
    );
    timers.current.add(timer);
  }, []);

  return [shown?.text ?? null, notify, shown?.tone ?? "info", shown?.action ?? null];
}
