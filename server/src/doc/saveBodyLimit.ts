// How large a body PUT /api/doc takes. A save from the map carries the document three times
// (each node's text and markdown, and the outline record's copy of the text), and every node adds
// its fields and its place in the text. JSON escaping doubles a quote or a backslash and makes
// six bytes of a control character, so one byte of text costs at most 18 bytes as copies; as part
// of the smallest possible node it costs far more. The limit below covers a document at the map's
// size limit made entirely of the smallest nodes; larger documents are saved as text only.
import { MAP_LIMIT_BYTES } from "./documentRecord";

/** One node's fields and its eight span numbers as JSON, at their longest. */
const NODE_BYTES = 160;
/** The fewest bytes of text that make a node: "-" and a line end. */
const NODE_MIN_TEXT = 2;

export const DOC_SAVE_BODY_LIMIT = 3 * 2 * MAP_LIMIT_BYTES + (MAP_LIMIT_BYTES / NODE_MIN_TEXT) * NODE_BYTES;

export const DOC_SAVE_TOO_LARGE = `This save is larger than any document with a mind map needs (over ${Math.round(DOC_SAVE_BODY_LIMIT / (1024 * 1024))} MB); edit the document as text.`;
