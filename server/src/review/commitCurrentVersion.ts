// Commits one file as it is on disk now, on the vault's git queue, and names the commit that
// holds it. Used before a rewrite that drops text, so the old text stays in history.
import type { VaultAccess } from "../vaultAccess/vaultAccess";
import { agentAuthor, HUMAN } from "../git/commitAuthor";

export async function commitCurrentVersion(
  ctx: VaultAccess,
  rel: string,
  message: string,
  author: string = HUMAN,
): Promise<{ commit: string; blob: string } | null> {
  return ctx.git.run(async (session) => {
    await session.git(["add", "--", rel]);
    const staged = await session.git(["diff", "--cached", "--name-only", "-z", "--", rel]);
    if (staged) {
      const authorArgs = author === HUMAN ? [] : [`--author=${agentAuthor(author)}`];
      // A path after "--" commits that file alone, whatever else is staged.
      await session.git(["commit", "-q", "--no-verify", "-m", message, ...authorArgs, "--", rel]);
    }
    const commit = (await session.git(["log", "-1", "--format=%H", "--", rel], true)).trim();
    if (!commit) return null;
    const blob = (await session.git(["rev-parse", "-q", "--verify", `${commit}:${rel}`], true)).trim();
    return { commit, blob };
  });
}
