#pragma once

namespace velomar {

// Makes the painted rows of every ItemListView reachable by a screen reader: the list
// exposes its rows as list items, and each row its four controls as buttons with a
// name, a description (the tooltip), a value for the eye ("Gizli"/"Görünür"), a
// checked state for the eye and the star, and a press action. Installing twice is
// harmless.
void installItemListAccessibility();

}  // namespace velomar
