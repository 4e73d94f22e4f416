#pragma once

namespace velomar {

// Installs the screen reader's view of the panel's own controls: the painted item
// list and the toggles whose state is the model's. Installing twice is harmless.
void installPanelAccessibility();

}  // namespace velomar
