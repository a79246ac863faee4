import { LogoMark } from "../../foundation/LogoMark";

export function AboutBanner({ slogan }: { slogan: string }) {
  return (
    <section className="sv-card sv-about-banner">
      <div className="sv-about-brand">
        <LogoMark size={50} />
        <div>
          <div className="sv-about-title-row">
            <strong>Sorvanta</strong>
            <span className="sv-version-pill">v0.1.0</span>
          </div>
          <p className="sv-muted" style={{ margin: "2px 0 0" }}>
            {slogan}
          </p>
        </div>
      </div>
    </section>
  );
}
