import type { NoticeTone } from "./useNotice";

export function Toast({ notice, tone = "info" }: { notice: string | null; tone?: NoticeTone }) {
  if (notice === null) return null;
  return (
    <div className={tone === "error" ? "sv-toast sv-toast-error" : "sv-toast"} role="status" data-tone={tone}>
      {notice}
    </div>
  );
}
