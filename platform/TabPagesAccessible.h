#pragma once

// A tab widget shows its pages in a stack of its own, which screen readers
// are told is a "layered pane": a container without a name that they read
// out on the way into a page and that means nothing to the listener. The
// stack is presented as a plain container instead, which they pass over;
// the tab strip already says which page is shown.
namespace TabPagesAccessible {

// Once is enough; later calls do nothing.
void Install();

} // namespace TabPagesAccessible
