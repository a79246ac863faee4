import { NOTE_TYPE_SYMBOLS as SYMBOL_OF_TYPE } from "@sorvanta/contract";

/**
 * The note vocabulary's symbols, looked up by a type read from a note, which may be any text. The
 * table has no prototype, so a type such as "constructor" has no symbol either.
 */
export const NOTE_TYPE_SYMBOLS: Readonly<Record<string, string | undefined>> = Object.freeze(
  Object.assign(Object.create(null) as Record<string, string | undefined>, SYMBOL_OF_TYPE),
);

/** The symbol of a note type, or undefined for a type the vocabulary does not know. */
export function typeSymbol(type: string): string | undefined {
  return NOTE_TYPE_SYMBOLS[type];
}
