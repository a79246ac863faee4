// The node-text rules live in the contract shared with the web UI, so the tree we send is
// already in the UI's canonical form.
export { isRichMarkdown, flattenMarkdown, nodeTextFields, markdownOfNode } from "@sorvanta/contract/nodeText";
