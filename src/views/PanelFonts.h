#pragma once

#include <QFont>

namespace velomar::PanelFonts {

// The panel's text styles in device-independent pixels (one point = one pixel).
QFont system(int pixelSize, QFont::Weight weight = QFont::Normal);
QFont monospaced(int pixelSize);
inline QFont caption() { return system(10); }
inline QFont caption2() { return system(10); }
inline QFont callout() { return system(12); }
inline QFont body() { return system(13); }
inline QFont headline() { return system(13, QFont::Bold); }
inline QFont title2() { return system(17, QFont::Bold); }
// The "rounded design" headings: the interface font, which is round enough on Linux.
inline QFont rounded(int pixelSize, QFont::Weight weight) { return system(pixelSize, weight); }

}  // namespace velomar::PanelFonts
