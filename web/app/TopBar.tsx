import type { ComponentProps } from "react";
import { activateOnEnter } from "../foundation/activateOnEnter";
import { LogoGlyph } from "../foundation/LogoGlyph";
import { QuickBar } from "./QuickBar";
import type { Locale } from "../foundation/texts";

interface TopBarProps {
  locale: Locale;
  quickBar: ComponentProps<typeof QuickBar>;
  onBrandClick(): void;
  onToggleLocale(): void;
}

export function TopBar({ locale, quickBar, onBrandClick, onToggleLocale }: TopBarProps) {
  return (
    <header className="sv-topbar">
      <div className="sv-brand" role="button" tabIndex={0} onClick={onBrandClick} onKeyDown={activateOnEnter(onBrandClick)}>
        <span className="sv-logo-mark">
          <LogoGlyph size={26} />
        </span>
        <span>
          <b>Sorvanta</b>
          <small>{quickBar.texts.slogan}</small>
        </span>
      </div>
      <QuickBar {...quickBar} />
      <div className="sv-topbar-right">
        <button type="button" className="sv-lang-btn" data-testid="lang-toggle" onClick={onToggleLocale}>
          {locale === "en" ? "中文" : "EN"}
        </button>
      </div>
    </header>
  );
}
