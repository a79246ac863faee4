// One link preview of a note: what the link points at, with its figures and an excerpt.
import type { LinkPreview } from "./documentRecords";

// Only web addresses become links; anything else (javascript:, file:) stays plain text.
const WEB_ADDRESS = /^https?:\/\//i;

export function LinkPreviewCard({ preview }: { preview: LinkPreview }) {
  const metrics = Object.entries(preview.metrics ?? {});
  return (
    <div className={`sv-lp-card kind-${preview.kind}`}>
      <div className="sv-lp-head">
        <span className="sv-rel-badge">{preview.kind}</span>
        {preview.url && WEB_ADDRESS.test(preview.url) ? (
          <a href={preview.url} target="_blank" rel="noopener noreferrer">
            {preview.title}
          </a>
        ) : (
          <b>{preview.title}</b>
        )}
      </div>
      {preview.subtitle && <small>{preview.subtitle}</small>}
      {metrics.length > 0 && (
        <div className="sv-lp-metrics">
          {metrics.map(([name, value]) => (
            <span key={name} className="sv-metric-chip">
              {name}: <b>{String(value)}</b>
            </span>
          ))}
        </div>
      )}
      {preview.snippet && <pre className="sv-lp-snippet">{preview.snippet}</pre>}
    </div>
  );
}
