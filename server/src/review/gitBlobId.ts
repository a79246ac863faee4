// The id git gives a file's bytes, to prove that history holds exactly the text we replace.
import { createHash } from "node:crypto";

export function gitBlobId(content: string | Buffer): string {
  const bytes = typeof content === "string" ? Buffer.from(content, "utf8") : content;
  return createHash("sha1").update(`blob ${bytes.length}\0`).update(bytes).digest("hex");
}
