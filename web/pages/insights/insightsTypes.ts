// The answers the insights page reads: evolution chains, the weekly report and hygiene findings.

export interface EvolutionStep {
  id: string;
  created: string;
  isCurrentHead: boolean;
  title: string;
  conclusion: string;
}

export interface EvolutionChain {
  headId: string;
  steps: EvolutionStep[];
}

export interface EvolutionAnswer {
  chain?: EvolutionChain;
  chains?: EvolutionChain[];
}

export interface WeeklyReport {
  markdown?: string;
  savedPath?: string;
}

export interface DuplicatePair {
  noteA: { id: string; title: string; project: string };
  noteB: { id: string; title: string };
  score: number;
}

export interface StaleTodo {
  id: string;
  project: string;
  title: string;
  ageDays: number;
}

export interface HygieneFindings {
  orphanAssets?: unknown[];
  duplicates?: DuplicatePair[];
  staleTodos?: StaleTodo[];
}
