import { useMemo } from "react";
import type { KeptState } from "../../foundation/KeptState";
import { fieldOf, listOf, textList, textOf } from "../../foundation/recordFields";
import { uiTexts, type Locale } from "../../foundation/texts";
import type { Bootstrap, SyncProblem } from "@sorvanta/contract";
import { useKeptState } from "../../foundation/useKeptState";
import type { Notify } from "../../foundation/useNotice";
import { AboutBanner } from "./AboutBanner";
import { AgentsCard } from "./AgentsCard";
import { ModelCard } from "./ModelCard";
import { RecallSchedulerCard } from "./RecallSchedulerCard";
import { settingsActions } from "./settingsActions";
import type { SettingsFields } from "./settingsFields";
import { SyncCard } from "./SyncCard";

export interface SettingsViewProps {
  locale: Locale;
  /** The shell's last bootstrap record; the page draws everything else from it. */
  bootstrap: Bootstrap | null;
  /** The working copies of the remote, the repository directory and the model settings. */
  fields: KeptState<SettingsFields>;
  loadBootstrap: () => Promise<unknown>;
  onNotify: Notify;
}

/** The sync state's problem when it names one; a record from an older server has none. */
function syncProblemOf(sync: unknown): SyncProblem | null {
  const problem = fieldOf(sync, "problem");
  const error = textOf(fieldOf(problem, "error"));
  return error ? { error, hint: textOf(fieldOf(problem, "hint")), details: textOf(fieldOf(problem, "details")) } : null;
}

/** Sync and settings: drawn from the bootstrap record and the working copies, which outlive the page. */
export function SettingsView({ locale, bootstrap, fields, loadBootstrap, onNotify }: SettingsViewProps) {
  const { remote: remoteField, repoDir: repoDirField, model: modelSettings } = useKeptState(fields);
  const texts = uiTexts[locale];
  const actions = useMemo(() => settingsActions({ loadBootstrap, onNotify }), [loadBootstrap, onNotify]);
  const sync = fieldOf(bootstrap, "sync");
  return (
    <div className="sv-page">
      <AboutBanner slogan={texts.slogan} />
      <div className="sv-two-col">
        <SyncCard
          texts={texts}
          vault={textOf(fieldOf(bootstrap, "vault"))}
          remoteField={remoteField}
          onRemoteFieldChange={(remote) => fields.patch({ remote })}
          conflicts={textList(fieldOf(sync, "conflicts"))}
          problem={syncProblemOf(sync)}
          recentCommits={listOf(fieldOf(sync, "recentCommits"))}
          onSaveRemote={() => void actions.saveRemote(remoteField)}
          onSyncNow={() => void actions.syncNow()}
          onResolve={(path, resolution) => void actions.resolveConflict(path, resolution)}
        />
      </div>
      <div className="sv-two-col">
        <AgentsCard
          texts={texts}
          repoDirField={repoDirField}
          onRepoDirFieldChange={(repoDir) => fields.patch({ repoDir })}
          onConnect={() => void actions.connectRepo(repoDirField)}
        />
        <ModelCard
          texts={texts}
          settings={modelSettings}
          onSettingsChange={(model) => fields.patch({ model })}
          queueLength={listOf(fieldOf(bootstrap, "queue")).length}
          onSave={() => modelSettings && void actions.saveSettings(modelSettings)}
          onRunQueue={() => void actions.runQueue()}
          onTidy={() => void actions.tidy()}
        />
      </div>
      <RecallSchedulerCard locale={locale} onNotify={onNotify} />
    </div>
  );
}
