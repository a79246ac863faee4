// The canvas layouts the document page offers, with their labels in both languages.
import type { Locale } from "../foundation/texts";

export interface LayoutChoice {
  id: string;
  label: Record<Locale, string>;
}

export const LAYOUT_CHOICES: readonly LayoutChoice[] = [
  { id: "logicalStructure", label: { en: "Logical (→)", zh: "逻辑结构图 (→)" } },
  { id: "mindMap", label: { en: "Mind Map (↔)", zh: "思维导图 (↔)" } },
  { id: "organizationStructure", label: { en: "Org Chart (↓)", zh: "组织结构图 (↓)" } },
  { id: "catalogOrganization", label: { en: "Catalog", zh: "目录组织图" } },
  { id: "timeline", label: { en: "Timeline", zh: "时间轴图" } },
  { id: "fishbone", label: { en: "Fishbone", zh: "鱼骨因果图" } },
];
