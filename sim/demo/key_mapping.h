#pragma once
// Qt's key codes turned into the virtual-key codes the sim desktop's key state holds.

namespace kavro::demo {

// The virtual-key code of a Qt key (Qt::Key), 0 for a key without one. Keys that Qt
// names after their shifted symbol ("!" for Shift+1) give the key's own code, as a US
// keyboard would.
int VirtualKeyFromQt(int qtKey);

} // namespace kavro::demo
