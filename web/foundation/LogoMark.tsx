import { useId } from "react";
import { ICON_BODY, ICON_LEFT_PAGE, ICON_RIGHT_BOTTOM, ICON_RIGHT_TOP } from "./logoPaths";

interface LogoMarkProps {
  size?: number;
  className?: string;
}

/** The full application icon. Gradient ids are unique per instance so two marks never share them. */
export function LogoMark({ size = 52, className }: LogoMarkProps) {
  const prefix = useId().replace(/[^A-Za-z0-9_-]/g, "");
  const ref = (name: string) => `url(#${prefix}${name})`;
  return (
    <svg width={size} height={size} viewBox="88 88 848 848" className={className} aria-hidden="true">
      <defs>
        <linearGradient id={`${prefix}_bg`} gradientUnits="userSpaceOnUse" x1="180" y1="100" x2="844" y2="924">
          <stop offset="0%" stopColor="#090E1A" />
          <stop offset="48%" stopColor="#0F172A" />
          <stop offset="100%" stopColor="#172B63" />
        </linearGradient>
        <radialGradient id={`${prefix}_glow`} gradientUnits="userSpaceOnUse" cx="620" cy="540" r="460">
          <stop offset="0%" stopColor="#38BDF8" stopOpacity="0.32" />
          <stop offset="55%" stopColor="#2563EB" stopOpacity="0.14" />
          <stop offset="100%" stopColor="#090E1A" stopOpacity="0" />
        </radialGradient>
        <linearGradient id={`${prefix}_left`} gradientUnits="userSpaceOnUse" x1="228" y1="272" x2="493" y2="760">
          <stop offset="0%" stopColor="#FFFFFF" />
          <stop offset="72%" stopColor="#F8FAFC" />
          <stop offset="100%" stopColor="#E2E8F0" />
        </linearGradient>
        <linearGradient id={`${prefix}_rtop`} gradientUnits="userSpaceOnUse" x1="531" y1="272" x2="796" y2="522">
          <stop offset="0%" stopColor="#BAE6FD" />
          <stop offset="32%" stopColor="#38BDF8" />
          <stop offset="100%" stopColor="#2563EB" />
        </linearGradient>
        <linearGradient id={`${prefix}_rbot`} gradientUnits="userSpaceOnUse" x1="531" y1="502" x2="796" y2="760">
          <stop offset="0%" stopColor="#60A5FA" />
          <stop offset="52%" stopColor="#2563EB" />
          <stop offset="100%" stopColor="#1D4ED8" />
        </linearGradient>
        <linearGradient id={`${prefix}_rim`} gradientUnits="userSpaceOnUse" x1="512" y1="100" x2="512" y2="924">
          <stop offset="0%" stopColor="#FFFFFF" stopOpacity="0.35" />
          <stop offset="35%" stopColor="#FFFFFF" stopOpacity="0.07" />
          <stop offset="100%" stopColor="#60A5FA" stopOpacity="0.22" />
        </linearGradient>
      </defs>
      <path d={ICON_BODY} fill={ref("_bg")} />
      <path d={ICON_BODY} fill={ref("_glow")} />
      <path d={ICON_LEFT_PAGE} fill={ref("_left")} />
      <path d={ICON_RIGHT_TOP} fill={ref("_rtop")} />
      <path d={ICON_RIGHT_BOTTOM} fill={ref("_rbot")} />
      <path d={ICON_BODY} fill="none" stroke={ref("_rim")} strokeWidth="5" />
    </svg>
  );
}
