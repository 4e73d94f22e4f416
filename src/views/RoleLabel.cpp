/*
 * Keeps a label's text colour in step with its surroundings. The constructor, setRole() and
 * changeEvent() all lead to applyRole(), which looks up the role in the parent's palette and
 * writes the result into the label's own.
 */
#include "views/RoleLabel.h"

#include <QEvent>

namespace velomar {

RoleLabel::RoleLabel(const QFont& font, ColourRole role, QWidget* parent)
    : QLabel(parent), role_(role) {
    setFont(font);
    applyRole();
}

void RoleLabel::setRole(ColourRole role) {
    if (role == role_) return;
    role_ = role;
    applyRole();
}

void RoleLabel::showText(const QString& text) {
    if (text != this->text()) setText(text);
}

void RoleLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) {
        applyRole();
    }
}

void RoleLabel::applyRole() {
    // setPalette() below sends a PaletteChange straight back through changeEvent(); without this
    // flag the two would call each other again.
    if (applying_) return;
    applying_ = true;
    // The colours derive from the surroundings, not from this label's own palette.
    const QPalette around = parentWidget() ? parentWidget()->palette() : palette();
    QPalette own = palette();
    own.setColor(QPalette::WindowText, PanelColors::from(around).role(role_));
    setPalette(own);
    applying_ = false;
}

}  // namespace velomar
