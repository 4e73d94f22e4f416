#include "views/ModelToggle.h"

#include <QAccessibleWidget>

namespace velomar {
namespace {

// Qt's own interface for a checkable button toggles it directly (setChecked), which
// would show a state the model never took; here every action goes through a click.
class ModelToggleAccessible final : public QAccessibleWidget {
public:
    explicit ModelToggleAccessible(ModelToggle* toggle)
        : QAccessibleWidget(toggle, toggle->accessibleRole()) {}

    ModelToggle* toggle() const { return static_cast<ModelToggle*>(widget()); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && toggle()->accessibleName().isEmpty()) return toggle()->text();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = toggle()->isChecked();
        return state;
    }
    // A screen reader performs the first action as the default one: the click comes
    // first, as on Qt's own buttons, and SetFocus after it.
    QStringList actionNames() const override {
        QStringList names;
        if (toggle()->isEnabled()) names << pressAction() << toggleAction();
        return names << QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == pressAction() || name == toggleAction()) {
            toggle()->click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }
};

}  // namespace

ModelToggle::ModelToggle(QAccessible::Role role, QWidget* parent)
    : QAbstractButton(parent), role_(role) {
    setCheckable(true);
    // Reached by Tab; a click asks without taking the keyboard from where it is.
    setFocusPolicy(Qt::TabFocus);
}

void ModelToggle::nextCheckState() { emit requested(!isChecked()); }

QAccessibleInterface* ModelToggle::accessible(ModelToggle* toggle) {
    return new ModelToggleAccessible(toggle);
}

}  // namespace velomar
