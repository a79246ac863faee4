import { heatmapCells } from "./heatmap";

export interface HeatmapProps {
  heatmap: Readonly<Record<string, unknown>> | undefined;
  /** The chosen day (`since` and `until` both equal it), or empty. */
  since: string;
  until: string;
  onDayClick: (day: string) => void;
  /** The instant the grid ends at; now unless given. */
  now?: Date;
}

/** The day cells of the last 16 weeks; the style sheet lays them out in 7 rows, column by column. */
export function Heatmap({ heatmap, since, until, onDayClick, now }: HeatmapProps) {
  const cells = heatmapCells(now ?? new Date(), heatmap ?? {});
  return (
    <div className="sv-heatmap">
      {cells.map((cell) => {
        const selected = since === cell.day && until === cell.day;
        return (
          <button
            type="button"
            key={cell.day}
            className={`sv-heat-cell lv-${cell.level}${selected ? " selected" : ""}`}
            title={`${cell.day}: ${cell.count}`}
            data-day={cell.day}
            onClick={() => onDayClick(cell.day)}
          />
        );
      })}
    </div>
  );
}
