import { Component, type ReactNode } from "react";

interface PageErrorBoundaryProps {
  children: ReactNode;
}

/** A page that fails to draw leaves an empty main area; the frame and quick log keep working. */
export class PageErrorBoundary extends Component<PageErrorBoundaryProps, { failed: boolean }> {
  state = { failed: false };

  static getDerivedStateFromError() {
    return { failed: true };
  }

  render() {
    return this.state.failed ? null : this.props.children;
  }
}
