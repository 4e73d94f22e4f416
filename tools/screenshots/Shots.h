#pragma once

#include "settings/AppLanguage.h"

#include <QImage>
#include <QString>

#include <functional>
#include <vector>

namespace velomar::shots {

struct ShotOptions {
    AppLanguage language;
    bool dark;
};

// One picture the program renders, in every language and palette. Another surface
// (the simulated desktop's window, say) adds its own entries to the list.
struct Shot {
    QString name;
    std::function<QImage(const ShotOptions&)> render;
};

std::vector<Shot> panelShots();
// The application on the simulated desktop, in the desktop window.
std::vector<Shot> desktopShots();

}  // namespace velomar::shots
