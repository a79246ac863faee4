export interface FilterMenuProps {
  label: string;
  /** The first option, with the empty value: no filter. */
  allText: string;
  value: string;
  options: readonly string[] | undefined;
  onChange: (value: string) => void;
}

/** A filter menu: "all" first, then one option per value, each labelled with the value itself. */
export function FilterMenu({ label, allText, value, options, onChange }: FilterMenuProps) {
  return (
    <select aria-label={label} value={value} onChange={(event) => onChange(event.target.value)}>
      <option value="">{allText}</option>
      {(options ?? []).map((option) => (
        <option key={option} value={option}>
          {option}
        </option>
      ))}
    </select>
  );
}
