import type { NoticeAction, NoticeTone } from "./useNotice";

export interface ToastProps {
  notice: string | null;
  tone?: NoticeTone;
  action?: NoticeAction | null;
}

export function Toast({ notice, tone = "info", action = null }: ToastProps) {
  if (notice === null) return null;
  return (
    <div className={tone === "error" ? "sv-toast sv-toast-error" : "sv-toast"} role="status" data-tone={tone}>
      {notice}
      {action && (
        <button type="button" className="sv-toast-action" onClick={() => void action.run()}>
          {action.label}
        </button>
      )}
    </div>
  );
}
