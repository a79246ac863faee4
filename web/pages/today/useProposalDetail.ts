import type { ProposalDetail } from "@sorvanta/contract";
import { useEffect, useState } from "react";
import { failureText } from "../../foundation/callWithNotice";

export type DetailState =
  { status: "closed" } | { status: "loading" } | { status: "ready"; detail: ProposalDetail } | { status: "failed"; text: string };

/**
 * What a proposal would change, loaded while the card is open. `round` names a fresh look (after a
 * refused approval): a new round loads again. An answer for a closed card or an older round is dropped.
 */
export function useProposalDetail(
  id: string,
  open: boolean,
  round: number,
  load: (id: string) => Promise<ProposalDetail>,
  fallback: string,
): DetailState {
  const [answer, setAnswer] = useState<{ key: string; state: DetailState } | null>(null);
  const key = `${id}#${round}`;
  useEffect(() => {
    if (!open) return;
    let current = true;
    load(id).then(
      (detail) => current && setAnswer({ key, state: { status: "ready", detail } }),
      (error: unknown) => current && setAnswer({ key, state: { status: "failed", text: failureText(error, fallback) } }),
    );
    return () => {
      current = false;
    };
  }, [open, id, key, load, fallback]);
  if (!open) return { status: "closed" };
  return answer?.key === key ? answer.state : { status: "loading" };
}
