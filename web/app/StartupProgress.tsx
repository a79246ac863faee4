import { useEffect, useState } from "react";
import type { StartupProgress as Progress } from "@sorvanta/contract/startupRecords";
import { ApiError, apiRequest } from "../foundation/api";
import type { UiTextRecord } from "../foundation/texts";

const ASK_EVERY_MS = 250;

/**
 * While the server reads a vault for the first time (every other request waits for that), says
 * how far it is: "indexed n of N". Shows nothing once the server is ready, or if it cannot say.
 */
export function StartupProgress({ texts }: { texts: UiTextRecord }) {
  const [progress, setProgress] = useState<Progress | null>(null);

  useEffect(() => {
    let stopped = false;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const ask = async () => {
      try {
        const answer = await apiRequest<Progress>("/api/startup");
        if (stopped) return;
        setProgress(answer);
        if (answer.ready) return;
      } catch (error) {
        // A server that answered with an error will not say more; one not listening yet may.
        if (stopped || error instanceof ApiError) return;
      }
      timer = setTimeout(() => void ask(), ASK_EVERY_MS);
    };
    void ask();
    return () => {
      stopped = true;
      clearTimeout(timer);
    };
  }, []);

  if (!progress || progress.ready) return null;
  const { indexed, total } = progress;
  return (
    <div className="sv-startup" role="status" data-testid="startup-progress">
      <p className="sv-muted">
        {total > 0
          ? texts.startupIndexed.replace("{n}", indexed.toLocaleString()).replace("{total}", total.toLocaleString())
          : texts.startupListing}
      </p>
      {total > 0 && <progress value={indexed} max={total} />}
    </div>
  );
}
