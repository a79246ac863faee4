interface LogoGlyphProps {
  size?: number;
  className?: string;
}

/** The small brand glyph: a page on the left, two wings on the right. The page follows the text colour. */
export function LogoGlyph({ size = 26, className }: LogoGlyphProps) {
  return (
    <svg width={size} height={size} viewBox="0 0 24 24" className={className} aria-hidden="true">
      <rect x="2" y="3" width="9.5" height="18" rx="1.6" fill="currentColor" />
      <path
        className="sv-logo-wing-top"
        d="M13 5.3a.8.8 0 0 1 .9-.8l7.4 1.1a.8.8 0 0 1 .7.8V11a.7.7 0 0 1-.7.7h-7.6a.7.7 0 0 1-.7-.7Z"
        fill="#38BDF8"
      />
      <path
        className="sv-logo-wing-bot"
        d="M13 13a.7.7 0 0 1 .7-.7h7.6a.7.7 0 0 1 .7.7v4.6a.8.8 0 0 1-.7.8l-7.4 1.1a.8.8 0 0 1-.9-.8Z"
        fill="#2563EB"
      />
    </svg>
  );
}
