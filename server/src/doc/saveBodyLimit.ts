// How large a body PUT /api/doc takes. A save from the map carries the document three times
// (each node's text and markdown, and the outline record's copy of the text), JSON escaping can
// double each copy, and every node adds its fields and its place in the text. Documents past the
// map's limit are saved as text only, so this covers every save the document page can send.
import { MAP_LIMIT_BYTES } from "./documentRecord";

/** One node's fields and its eight span numbers as JSON, at their longest. */
const NODE_BYTES = 160;
/** The fewest bytes of text that make a node: "-" and a line end. */
const NODE_MIN_TEXT = 2;

export const DOC_SAVE_BODY_LIMIT = 3 * 2 * MAP_LIMIT_BYTES + (MAP_LIMIT_BYTES / NODE_MIN_TEXT) * NODE_BYTES;

export const DOC_SAVE_TOO_LARGE = `This save is larger than any document with a mind map needs (over ${Math.round(DOC_SAVE_BODY_LIMIT / (1024 * 1024))} MB); edit the document as text.`;
