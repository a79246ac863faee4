import { NOTE_TYPE_SYMBOLS } from "../../foundation/texts";

/** The symbol of a note type, or undefined for a type the vocabulary does not know. */
export function typeSymbol(type: string): string | undefined {
  const symbols = NOTE_TYPE_SYMBOLS as Readonly<Record<string, string | undefined>>;
  return Object.prototype.hasOwnProperty.call(symbols, type) ? symbols[type] : undefined;
}
