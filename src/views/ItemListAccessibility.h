#pragma once

#include "views/RowValues.h"

class QAccessibleInterface;

namespace velomar {

class ItemListView;

// Makes the painted rows of an ItemListView reachable by a screen reader: the list
// exposes its rows as list items, and each row its four controls as buttons with a
// name, a description, a press action and, for the eye and the star, a checked state.
// The eye's value ("Gizli"/"Görünür") is its description too, since that is what
// reaches a screen reader on Linux; its tooltip is the help text. While the row's icon
// moves, the eye's slot is a busy progress indicator with nothing to press.
//
// The view reports what a screen reader must hear about through the functions below.
namespace ItemListAccessibility {

QAccessibleInterface* create(ItemListView* view);

// The keyboard moved to a row's control.
void focusMoved(ItemListView& view, int row, RowControl control);
// The keys moved the highlight to `row`: the row takes the screen reader's focus, as a
// file manager's view announces its current item, whether the keyboard is in the list
// or in the search field that steers it.
void rowHighlighted(ItemListView& view, int row);
// The rows were replaced (a new query, the other list, a rescan that changed them).
void rowsReplaced(ItemListView& view);

}  // namespace ItemListAccessibility
}  // namespace velomar
