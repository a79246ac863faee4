export { markdownToOutline, sha256, type Folds, type OutlineOptions } from "./markdownToOutline";
export { outlineToMarkdown } from "./outlineToMarkdown";
export { isRichMarkdown, flattenMarkdown, nodeTextFields, markdownOfNode } from "./nodeText";
export { frontMatterText, preambleLength } from "./preamble";
export type { MindNode, MindNodeData, OutlineMeta } from "./types";
export { rootEditIgnored } from "./rootLabel";
export { nestingTooDeep } from "./nestingDepth";
