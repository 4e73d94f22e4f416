/*
 * Builds the panel over a simulated desktop and lets tests find and operate its controls through
 * the accessibility tree. makeView() sets up world, model and view in that order, and settle()
 * then carries queued work and Qt events through to the screen. Searches by name and the
 * collecting of texts share one walk, visitShown(), which leaves out hidden parts; textOf() and
 * visible() go by object name instead. Returned elements are not owned by the caller and should be
 * looked up again after the panel changes.
 */
#include "PanelFixture.h"

#include "support/TestApplication.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QWidget>

#include <cstdio>
#include <deque>

namespace velomar::test {
namespace {

// Accepts null, so the walk can pass on the root or a child without checking it first.
bool showing(QAccessibleInterface* element) {
    return element && element->isValid() && !element->state().invisible;
}

}  // namespace

// A QApplication must exist before the first widget is made.
PanelFixture::PanelFixture() { qtApplication(); }

// The view goes while the model and world of the base class, which it was built over, still stand.
PanelFixture::~PanelFixture() { view.reset(); }

MenuView& PanelFixture::makeView(std::string_view scenario, bool scan) {
    makeWorld(scenario);
    // `languageFile` is read here, so a test has to set it before it calls makeView().
    makeModel(languageFile.has_value(), nullptr, languageFile);
    // Counts the panel's requests to close, for tests to read, in place of closing anything.
    model->dismiss = [this] { ++dismissals; };
    // The source language; the simulated user prefers English.
    model->setLanguage(AppLanguage::turkish());
    if (scan) {
        // refresh() only queues the scan; running the world until idle completes it, so the view
        // is built over a filled list.
        model->refresh();
        world->runUntilIdle();
    }
    view = std::make_unique<MenuView>(*model, world->platform.process);
    view->show();
    // The offscreen platform activates nothing by itself; keys need an active window.
    QApplication::setActiveWindow(view.get());
    settle();
    return *view;
}

void PanelFixture::settle() {
    // Work in the world can cause Qt events, and handling those can queue new work, so one round
    // may not be enough. Three rounds bound the exchange; work queued by the events of the last
    // round stays queued.
    for (int round = 0; round < 3; ++round) {
        world->runUntilIdle();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

void PanelFixture::visitShown(const std::function<bool(QAccessibleInterface*)>& visit) const {
    std::deque<QAccessibleInterface*> pending{QAccessible::queryAccessibleInterface(view.get())};
    while (!pending.empty()) {
        QAccessibleInterface* element = pending.front();
        pending.pop_front();
        // Skipping an element here also skips everything below it, since its children are not
        // added to the queue.
        if (!showing(element)) continue;
        if (!visit(element)) return;
        for (int index = 0; index < element->childCount(); ++index) {
            pending.push_back(element->child(index));
        }
    }
}

QAccessibleInterface* PanelFixture::find(const QString& name,
                                         std::optional<QAccessible::Role> role) const {
    QAccessibleInterface* found = nullptr;
    visitShown([&](QAccessibleInterface* element) {
        // The name must match in full. Where several elements share it, the one nearest the root
        // wins, and a role can tell them apart.
        if (element->text(QAccessible::Name) == name && (!role || element->role() == *role)) {
            found = element;
        }
        return found == nullptr;
    });
    return found;
}

QAccessibleInterface* PanelFixture::get(const QString& name,
                                        std::optional<QAccessible::Role> role) const {
    QAccessibleInterface* element = find(name, role);
    // The failure does not stop the test and null is still returned, so callers must be ready for
    // it.
    if (!element) ADD_FAILURE() << "nothing shown named " << name.toStdString();
    return element;
}

void PanelFixture::press(const QString& name, std::optional<QAccessible::Role> role) {
    QAccessibleInterface* element = get(name, role);
    if (!element) return;
    // A widget button clicks at once; its accessible press would animate for 100 ms.
    if (auto* button = qobject_cast<QAbstractButton*>(element->object())) {
        // A disabled button ignores click(), as it would a user's press.
        button->click();
        settle();
        return;
    }
    QAccessibleActionInterface* actions = element->actionInterface();
    // Leaves only press() when it fails; the calling test goes on.
    ASSERT_NE(actions, nullptr) << name.toStdString();
    actions->doAction(QAccessibleActionInterface::pressAction());
    settle();
}

std::set<QString> PanelFixture::shownTexts() const {
    std::set<QString> texts;
    visitShown([&](QAccessibleInterface* element) {
        for (QAccessible::Text kind :
             {QAccessible::Name, QAccessible::Description, QAccessible::Value, QAccessible::Help}) {
            if (QString text = element->text(kind); !text.isEmpty()) texts.insert(text);
        }
        // A closed menu is not among the shown elements, so its entries are read from the button's
        // actions.
        if (auto* button = qobject_cast<QToolButton*>(element->object()); button && button->menu()) {
            for (const QAction* action : button->menu()->actions()) {
                if (!action->isSeparator()) texts.insert(action->text());
            }
        }
        return true;
    });
    return texts;
}

QString PanelFixture::textOf(const char* objectName) const {
    auto* widget = view->findChild<QWidget*>(objectName);
    // A missing widget and a hidden one both give an empty text. Visibility is judged relative to
    // the view, so a hidden parent between the two counts as well.
    if (!widget || !widget->isVisibleTo(view.get())) return {};
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    return widget->accessibleName();
}

bool PanelFixture::visible(const char* objectName) const {
    auto* widget = view->findChild<QWidget*>(objectName);
    return widget && widget->isVisibleTo(view.get());
}

QAccessibleInterface* PanelFixture::row(std::string_view application) const {
    // Tries the lists in this order and searches only the first one shown. Null means either no
    // such list or no matching row.
    QAccessibleInterface* list = find("Görünenler", QAccessible::List);
    if (!list) list = find("Gizlenenler", QAccessible::List);
    if (!list) list = find("Visible", QAccessible::List);
    if (!list) return nullptr;
    // The comma ends the application's name: "Clock" looks for "Clock, " and so passes over a row
    // that starts with "Clock Pro, ".
    const QString prefix = QString::fromUtf8(application.data(), application.size()) + ", ";
    for (int index = 0; index < list->childCount(); ++index) {
        QAccessibleInterface* candidate = list->child(index);
        if (candidate->text(QAccessible::Name).startsWith(prefix)) return candidate;
    }
    return nullptr;
}

QAccessibleInterface* PanelFixture::rowControl(std::string_view application, int control) const {
    QAccessibleInterface* found = row(application);
    if (!found) {
        ADD_FAILURE() << "no row for " << application;
        return nullptr;
    }
    return found->child(control);
}

std::string manyApps(int count) {
    std::string json = R"({"applications":[)";
    for (int index = 0; index < count; ++index) {
        // An entry with a four-digit index takes about 110 characters, well within the buffer.
        // Index 7 gives pid 10007 and "App 0007"; a comma goes before each entry but the first,
        // and a count of 0 leaves an empty array.
        char entry[200];
        std::snprintf(
            entry, sizeof entry,
            R"(%s{"pid":%d,"bundleIdentifier":"com.example.app%04d","name":"App %04d","statusItems":[{"title":"Item %04d"}]})",
            index == 0 ? "" : ",", 10000 + index, index, index, index);
        json += entry;
    }
    return json + "]}";
}

}  // namespace velomar::test
