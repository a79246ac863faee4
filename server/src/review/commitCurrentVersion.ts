// Commits one file as it is on disk now, on the vault's git queue, and names the commit that
// holds it. Used before a rewrite that drops text, so the old text stays in history.
import type { ServerContext } from "../context";
import { agentAuthor, HUMAN } from "../git/gitQueue";

export async function commitCurrentVersion(
  ctx: ServerContext,
  rel: string,
  message: string,
  author: string = HUMAN,
): Promise<{ commit: string; blob: string } | null> {
  return ctx.git.run(async () => {
    await ctx.git.git(["add", "--", rel]);
    const staged = await ctx.git.git(["diff", "--cached", "--name-only", "-z", "--", rel]);
    if (staged) {
      const authorArgs = author === HUMAN ? [] : [`--author=${agentAuthor(author)}`];
      // A path after "--" commits that file alone, whatever else is staged.
      await ctx.git.git(["commit", "-q", "--no-verify", "-m", message, ...authorArgs, "--", rel]);
    }
    const commit = (await ctx.git.git(["log", "-1", "--format=%H", "--", rel], true)).trim();
    if (!commit) return null;
    const blob = (await ctx.git.git(["rev-parse", "-q", "--verify", `${commit}:${rel}`], true)).trim();
    return { commit, blob };
  });
}
