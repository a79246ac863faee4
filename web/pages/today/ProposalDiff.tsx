import type { ProposalDetail } from "@sorvanta/contract";
import { useMemo, useState } from "react";
import { uiTexts, type Locale } from "../../foundation/texts";
import { fillText } from "./fillText";
import { foldDiff, lineDiff, type DiffLine, type DiffRow } from "./lineDiff";
import "./proposals.css";

/** Rows drawn at most; a huge rewrite is read in the document itself. */
export const MAX_DIFF_ROWS = 800;

const MARK: Record<DiffLine["kind"], string> = { same: " ", del: "−", add: "+" };

function DiffLineRow({ line }: { line: DiffLine }) {
  return (
    <div className={`sv-diff-line ${line.kind}`}>
      <span className="sv-diff-no">{line.kind === "add" ? "" : line.oldLine}</span>
      <span className="sv-diff-no">{line.kind === "del" ? "" : line.newLine}</span>
      <span className="sv-diff-mark">{MARK[line.kind]}</span>
      <span className="sv-diff-text">{line.text}</span>
    </div>
  );
}

type Shown = { line: DiffLine } | { fold: DiffLine[]; at: number };

/** The rows to draw: opened folds spread into their lines, then cut at the row limit. */
export function visibleRows(rows: DiffRow[], opened: ReadonlySet<number>): { shown: Shown[]; hiddenLines: number } {
  const all: Shown[] = rows.flatMap((row, at): Shown[] => {
    if (!("fold" in row)) return [row];
    return opened.has(at) ? row.fold.map((line) => ({ line })) : [{ fold: row.fold, at }];
  });
  const hiddenLines = all.slice(MAX_DIFF_ROWS).reduce((n, row) => n + ("fold" in row ? row.fold.length : 1), 0);
  return { shown: all.slice(0, MAX_DIFF_ROWS), hiddenLines };
}

/** What approving would change: for an edit the line diff of the document against the proposed text, for a deletion the text that would go. */
export function ProposalDiff({ locale, detail }: { locale: Locale; detail: ProposalDetail }) {
  const t = uiTexts[locale];
  const before = detail.current ?? "";
  const after = detail.kind === "delete" ? "" : (detail.proposed ?? "");
  const rows = useMemo(() => foldDiff(lineDiff(before, after)), [before, after]);
  const [opened, setOpened] = useState<ReadonlySet<number>>(new Set());
  const { shown, hiddenLines } = visibleRows(rows, opened);
  const note = detail.kind === "delete" ? t.proposalDeletes : detail.current === null ? t.proposalCreates : null;
  return (
    <div className="sv-proposal-changes">
      {note && <p className="sv-muted">{note}</p>}
      <div className="sv-diff" data-testid="proposal-diff">
        {shown.map((row, i) => {
          if (!("fold" in row)) return <DiffLineRow key={i} line={row.line} />;
          return (
            <button key={i} type="button" className="sv-diff-fold" onClick={() => setOpened((prev) => new Set(prev).add(row.at))}>
              {`⋯ ${fillText(t.diffUnchanged, { n: row.fold.length })}`}
            </button>
          );
        })}
      </div>
      {hiddenLines > 0 && <p className="sv-muted">{fillText(t.diffMore, { n: hiddenLines })}</p>}
    </div>
  );
}
