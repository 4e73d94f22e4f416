#pragma once

#include <QAbstractButton>
#include <QAccessible>

class QAccessibleInterface;

namespace velomar {

// A checkable button that stores nothing: the state it shows is the model's, given by
// setChecked. A click, Space, and a screen reader's press or toggle all only ask for
// the other state (`requested`); the panel then shows whatever the model holds.
class ModelToggle : public QAbstractButton {
    Q_OBJECT
public:
    // `role`: what a screen reader calls it (a segment is a radio button, a switch a
    // check box).
    explicit ModelToggle(QAccessible::Role role, QWidget* parent = nullptr);

    QAccessible::Role accessibleRole() const { return role_; }

    // The screen reader's view of `toggle`, whose every action is a click.
    static QAccessibleInterface* accessible(ModelToggle* toggle);

signals:
    void requested(bool checked);

protected:
    void nextCheckState() override;

private:
    QAccessible::Role role_;
};

}  // namespace velomar
