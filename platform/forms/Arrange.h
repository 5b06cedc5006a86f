// How a parent places its children: the alignment of docked children, run on every resize, and
// the order in which Tab walks the controls of a window.
#pragma once

class QWidget;

namespace forms {

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

namespace arrange {

// Enters a child into its parent's lists, last; creation order counts for both.
void adopt(QWidget* child);

TAlign align(const QWidget* child);
// Places the parent's docked children at once and again whenever the parent changes size.
void setAlign(QWidget* child, TAlign align);
// The docked children share the parent's contents rectangle: first every top one in creation
// order, then the bottom, left and right ones, and the client ones take what is left. Each keeps
// its own height (top, bottom) or width (left, right); hidden ones take no room.
void realign(QWidget* parent);

// The child's place among its parent's children for Tab, from 0.
int tabOrder(const QWidget* child);
void setTabOrder(QWidget* child, int position);
// Tab walks the window depth first: a parent's children in their tab order, each followed by
// its own children. Called after every change of the lists.
void refreshTabChain(QWidget* anyInWindow);

}  // namespace arrange
}  // namespace forms
