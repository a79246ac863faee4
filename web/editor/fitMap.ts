// Fitting the map into the canvas. The library fits what it has drawn; a map that draws only
// what is in view is fitted by where its layout put the shown nodes instead.
import type { MapNode, MindMapInstance, PageRect } from "./mindMapLibrary";

function layoutRect(editor: MindMapInstance): PageRect | undefined {
  const root = editor.renderer.root;
  if (!root) return undefined;
  let left = Infinity;
  let top = Infinity;
  let right = -Infinity;
  let bottom = -Infinity;
  const stack: MapNode[] = [root];
  while (stack.length > 0) {
    const node = stack.pop() as MapNode;
    const x = node.left ?? 0;
    const y = node.top ?? 0;
    left = Math.min(left, x);
    top = Math.min(top, y);
    right = Math.max(right, x + (node.width ?? 0));
    bottom = Math.max(bottom, y + (node.height ?? 0));
    if (node.getData("expand") !== false) stack.push(...(node.children ?? []));
  }
  const { scaleX, scaleY, translateX, translateY } = editor.draw.transform();
  return {
    x: editor.elRect.left + left * scaleX + translateX,
    y: editor.elRect.top + top * scaleY + translateY,
    width: (right - left) * scaleX,
    height: (bottom - top) * scaleY,
  };
}

export function fitMap(editor: MindMapInstance) {
  if (editor.opt.openPerformance === true) editor.view.fit(() => layoutRect(editor));
  else editor.view.fit();
}
