// Reads an outgoing call's answer (model server, team hub) as text, refusing to hold more than
// `cap` bytes: a wrong or hostile address must not fill the server's memory.

/** The answer's text, or null when it is (or declares itself) larger than `cap` bytes. */
export async function readCappedBody(res: Response, cap: number): Promise<string | null> {
  const declared = Number(res.headers.get("content-length") ?? "0");
  if (declared > cap) {
    await res.body?.cancel();
    return null;
  }
  const reader = res.body?.getReader();
  if (!reader) return "";
  const chunks: Uint8Array[] = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.byteLength;
    if (size > cap) {
      await reader.cancel();
      return null;
    }
    chunks.push(value);
  }
  return Buffer.concat(chunks).toString("utf8");
}
