// Decodes the data URL the UI makes of a pasted or dropped file (RFC 2397, base64 only).

import { badRequest } from "../errors";

export function decodeDataUrl(value: unknown): { mediaType: string; bytes: Buffer } {
  if (typeof value !== "string") throw badRequest("missing image", "Send the image as data_url (data:image/png;base64,…).");
  const m = /^data:([^,;]*)((?:;[^,;=]+=[^,;]*)*);base64,/i.exec(value.slice(0, 300));
  if (!m) throw badRequest("invalid image", "The image must be a base64 data URL (data:image/png;base64,…).");
  const payload = value.slice(m[0].length);
  if (!/^[A-Za-z0-9+/\r\n]*={0,2}[\r\n]*$/.test(payload)) throw badRequest("invalid image", "The image data is not valid base64.");
  return { mediaType: m[1].toLowerCase(), bytes: Buffer.from(payload, "base64") };
}
