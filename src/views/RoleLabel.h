#pragma once

#include "views/PanelColors.h"

#include <QLabel>

namespace velomar {

// A label whose text takes one of the panel's colour roles, recomputed whenever the
// palette around it changes (light to dark and back).
class RoleLabel : public QLabel {
    Q_OBJECT
public:
    RoleLabel(const QFont& font, ColourRole role, QWidget* parent = nullptr);

    void setRole(ColourRole role);
    ColourRole role() const { return role_; }
    // Sets the text only when it differs, so a sync that changes nothing relays nothing out.
    void showText(const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyRole();

    ColourRole role_;
    bool applying_ = false;
};

}  // namespace velomar
