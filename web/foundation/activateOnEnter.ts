import type { KeyboardEvent } from "react";

/** Lets a clickable non-button element (brand block, sync chip) be used from the keyboard. */
export function activateOnEnter(action: () => void) {
  return (event: KeyboardEvent) => {
    if (event.key === "Enter" || event.key === " ") {
      event.preventDefault();
      action();
    }
  };
}
