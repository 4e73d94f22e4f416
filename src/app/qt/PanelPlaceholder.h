#pragma once

#include "model/ChangeSignal.h"

#include <QWidget>

#include <functional>

class QLineEdit;
class QListWidget;

namespace velomar {

class MenuModel;
class ProcessEnvironment;

// Stands in for the panel until it is part of the build: the same constructor and
// the members the application uses, over a plain search field and list of the
// model's visible items, so the shell can be run and tested on its own.
class PanelPlaceholder final : public QWidget {
public:
    PanelPlaceholder(MenuModel& model, const ProcessEnvironment& process,
                     QWidget* parent = nullptr);

    void setQuitHandler(std::function<void()> quit);
    void focusSearchField();

private:
    void reload();

    MenuModel& model_;
    QLineEdit* search_;
    QListWidget* list_;
    std::function<void()> quit_;
    ChangeSignal::Connection connection_;
};

}  // namespace velomar
