import { Component, type ReactNode } from "react";

interface PageErrorBoundaryProps {
  /** What the page shows (the page with its document, project or note): a failure belongs to it. */
  shown: string;
  children: ReactNode;
}

interface PageErrorBoundaryState {
  failed: boolean;
  shown: string;
}

/**
 * A page that fails to draw leaves an empty main area; the frame and quick log keep working.
 * Once something else is shown (another document, say) the page is drawn again; until then
 * it is not retried, so a failure cannot repeat in a loop.
 */
export class PageErrorBoundary extends Component<PageErrorBoundaryProps, PageErrorBoundaryState> {
  state = { failed: false, shown: this.props.shown };

  static getDerivedStateFromError(): Partial<PageErrorBoundaryState> {
    return { failed: true };
  }

  static getDerivedStateFromProps(props: PageErrorBoundaryProps, state: PageErrorBoundaryState): Partial<PageErrorBoundaryState> | null {
    return props.shown === state.shown ? null : { failed: false, shown: props.shown };
  }

  render() {
    return this.state.failed ? null : this.props.children;
  }
}
