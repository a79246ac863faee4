// The machine-local settings as a service, so that what reads them (the model queue, bootstrap,
// PUT /api/config) is handed the store instead of reaching for the file itself.
import { readConfig, updateConfig, type LocalConfig } from "./configStore";

export interface ConfigService {
  /** The settings; secrets inside are not masked: mask before answering. */
  read(): Promise<LocalConfig>;
  /** Changes the settings under their lock; `change` answers the new settings and a result. */
  update<T>(change: (config: LocalConfig) => { config: LocalConfig; result: T }): Promise<T>;
}

export const localConfig: ConfigService = {
  read: () => readConfig(),
  update: (change) => updateConfig(change),
};
