// Named texts of the UI in both languages, and the quick bar's symbols.

export type Locale = "en" | "zh";

const en = {
  // shell, navigation and projects
  slogan: "Get you and your agents on the same page.",
  quickPlaceholder: "Quick log to today's journal (≤140 chars, ⌥Space / ⌘K)...",
  quickSend: "Log",
  navToday: "Today",
  navSearch: "Recall & Search",
  navTimeline: "Timeline",
  navCards: "Recall Cards",
  navInsights: "Evolution & Report",
  navTeam: "Team Vault",
  navSettings: "Sync & Settings",
  projects: "Projects",
  library: "Library",
  newProject: "+ Project",
  newNote: "+ New Note",
  // today page
  todayJournal: "Today's Journal",
  todayAgentInbox: "Today's New by Agents",
  todayAgentEmpty: "No unreviewed agent notes today.",
  pendingConfirm: "Pending Confirmations",
  keep: "Keep",
  compress: "Compress",
  delete: "Delete",
  approve: "Approve",
  reject: "Reject",
  openTodos: "Open Todos",
  weeklyHighlights: "7-Day Highlights & Cues",
  markFresh: "Confirm Fresh",
  archivePrompt: "Inactive ≥60d — Archive?",
  archiveBtn: "Archive",
  // document view
  modeSplit: "Split",
  modeMarkdown: "Markdown",
  modeMindmap: "Mind Map",
  layoutLogical: "Logical Structure",
  layoutMind: "Mind Map",
  fitView: "Fit",
  undo: "Undo",
  redo: "Redo",
  addChild: "+ Child (Tab)",
  addSibling: "+ Sibling (Enter)",
  pasteHint: "Paste image (⌘V) or drag picture onto editor / node",
  saved: "Saved",
  saving: "Saving…",
  readOnly: "Read-only",
  relatedNotes: "Related Notes & Backlinks",
  // document sync: save states and notices
  saveUnsaved: "Unsaved",
  saveRetrying: "Not saved — retrying",
  saveFailed: "Save failed",
  mapSyncFailed: "Mind map sync failed",
  docLoadFailed: "Failed to load document",
  draftPreserved: "External update detected; draft preserved.",
  conflictReloaded: "Conflict detected; reloaded from disk.",
  // search, timeline and project pages
  searchPlaceholder: "Ask in plain words, e.g. 'concurrent write data loss' or 'warmup divergence'...",
  allProjects: "All projects",
  allTypes: "All types",
  allAgents: "All authors",
  heatmapTitle: "Activity Heatmap (Last 16 Weeks)",
  editIndexMap: "Open _index.md in Editor / Mind Map",
  statusStaleWarn: "Status >7d old",
  // settings page
  syncTitle: "Git Multi-Device Sync",
  syncNow: "Sync Now",
  setRemote: "Save Remote",
  agentsTitle: "1-Click Agent Integration",
  connectBtn: "Connect Selected Repo",
  llmTitle: "Built-in Model Channel & Queue",
  saveSettings: "Save Settings",
  runQueue: "Run Queue",
  tidyBtn: "Tidy Loose .md",
  // kept in the table, shown by no page
  docFreshness: "Doc Freshness",
  projectHome: "Project Index (_index.md)",
};

export type TextKey = keyof typeof en;
export type UiTextRecord = Record<TextKey, string>;

const zh: UiTextRecord = {
  slogan: "人与 Agent 写在同一页简洁笔记上",
  quickPlaceholder: "随手记一句到今日日志（≤140 字符，⌥Space / ⌘K）…",
  quickSend: "记录",
  navToday: "今天",
  navSearch: "找回笔记",
  navTimeline: "时间线",
  navCards: "回忆卡片",
  navInsights: "演变与周报",
  navTeam: "团队共享库",
  navSettings: "同步与设置",
  projects: "项目",
  library: "跨项目知识库",
  newProject: "+ 新建项目",
  newNote: "+ 新建笔记",
  todayJournal: "今日日志",
  todayAgentInbox: "今日新增审阅（Agent 写入）",
  todayAgentEmpty: "今日暂无待审阅的 Agent 笔记。",
  pendingConfirm: "待确认改动（改人写的内容 / 删笔记）",
  keep: "保留",
  compress: "精简",
  delete: "删除",
  approve: "确认执行",
  reject: "拒绝",
  openTodos: "待办事项",
  weeklyHighlights: "近 7 天结论与回忆线索",
  markFresh: "确认有效",
  archivePrompt: "超过 60 天无活动，是否归档？",
  archiveBtn: "一键归档",
  modeSplit: "双栏同步",
  modeMarkdown: "文本源码",
  modeMindmap: "导图视图",
  layoutLogical: "逻辑结构图",
  layoutMind: "思维导图",
  fitView: "居中适配",
  undo: "撤销",
  redo: "重做",
  addChild: "+ 子节点 (Tab)",
  addSibling: "+ 同级 (Enter)",
  pasteHint: "支持 ⌘V / Ctrl+V 粘贴剪贴板图片或拖入图片",
  saved: "已保存",
  saving: "保存中…",
  readOnly: "只读视图",
  relatedNotes: "相关笔记与反向链接",
  saveUnsaved: "未保存",
  saveRetrying: "未保存，正在重试",
  saveFailed: "保存失败",
  mapSyncFailed: "导图同步失败",
  docLoadFailed: "文档加载失败",
  draftPreserved: "检测到外部更新，草稿已保留。",
  conflictReloaded: "检测到冲突，已从磁盘重新载入。",
  searchPlaceholder: "用大白话问，如「上个月修过的并发丢数据问题」或「warmup 发散实验」…",
  allProjects: "全部项目",
  allTypes: "全部类型",
  allAgents: "全部作者",
  heatmapTitle: "近 16 周活动热力图（点击日期筛选）",
  editIndexMap: "在双栏 / 导图编辑器中打开 _index.md",
  statusStaleWarn: "当前状态超 7 天未更新",
  syncTitle: "Git 多设备自动同步",
  syncNow: "立即同步",
  setRemote: "保存远端地址",
  agentsTitle: "主流 Agent 一键接入",
  connectBtn: "一键写入配置与 Hooks",
  llmTitle: "内置模型通道与后台整理队列",
  saveSettings: "保存模型设置",
  runQueue: "执行队列",
  tidyBtn: "整理散落 md",
  docFreshness: "项目文档新鲜度",
  projectHome: "项目首页 (_index.md)",
};

export const uiTexts: Record<Locale, UiTextRecord> = { en, zh };

/** Options of the quick bar's symbol menu after "Auto". */
export const QUICK_SYMBOLS: readonly string[] = ["·", "☐", "✓", "🐞", "⚖️", "🧪", "📄", "💡"];

/** Only the first preferred language counts; the choice is made afresh at every start. */
export function detectLocale(language: string | undefined = firstPreferredLanguage()): Locale {
  return language && language.toLowerCase().startsWith("zh") ? "zh" : "en";
}

function firstPreferredLanguage(): string | undefined {
  if (typeof navigator === "undefined") return undefined;
  return navigator.languages?.[0] ?? navigator.language;
}
