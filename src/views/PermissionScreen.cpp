/*
 * Builds the permission screen's widgets once and fills in their texts in sync(), which reads them
 * from the model each time, so a new language or error needs only another sync(). The two buttons
 * just call the model and change nothing here themselves. After each sync() and each resize the
 * content is measured at the area's full width to decide whether a vertical scroll bar may appear.
 */
#include "views/PermissionScreen.h"

#include "model/MenuModel.h"
#include "platform/ProcessEnvironment.h"
#include "views/PanelFonts.h"
#include "views/ProminentButton.h"
#include "views/RoleLabel.h"
#include "views/SymbolButton.h"
#include "views/SymbolLabel.h"
#include "views/WidgetText.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velomar {
namespace {

// Kept untranslated here and passed through the model's tr() at each sync(). That loop runs to
// steps_.size(), so this array must be at least as long.
constexpr std::array<const char*, 3> stepTexts{
    "Sistem Ayarları → Erişilebilirlik’i açın",
    "Velomar’ı ekleyip etkinleştirin",
    "Velomar’a dönün; izin otomatik kontrol edilir",
};

// Wrapping makes the label's height depend on its width, which is why the fit of the screen is
// measured with heightForWidth().
RoleLabel* centredLabel(const QFont& font, ColourRole role, QWidget* parent) {
    auto* label = new RoleLabel(font, role, parent);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    return label;
}

// Touches only what differs, so a repeated sync() with the same texts causes no new layout. Text
// and accessible name are stored separately, hence the two comparisons.
void setText(QAbstractButton& button, const QString& text) {
    if (button.text() != text) {
        button.setText(text);
        button.updateGeometry();
    }
    if (button.accessibleName() != text) button.setAccessibleName(text);
}

}  // namespace

PermissionScreen::PermissionScreen(MenuModel& model, const ProcessEnvironment& process,
                                   QWidget* parent)
    : QScrollArea(parent), model_(model), process_(process) {
    setObjectName("permissionScreen");
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);

    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(content);
    // The screen must fit the panel without scrolling in both languages. It has no
    // flexible spacing to give up, so its most generous spacing yields: the padding of
    // 22 above and below shrinks to the stack's own spacing of 12 (left and right stay
    // 22, so the lines wrap as before).
    layout->setContentsMargins(22, 12, 22, 12);
    layout->setSpacing(12);

    // Made without a parent: the layout already belongs to the content widget, so adding the label
    // hands it over.
    layout->addWidget(new SymbolLabel("menubar.arrow.down.rectangle", 48, ColourRole::teal), 0,
                      Qt::AlignHCenter);
    headline_ =
        centredLabel(PanelFonts::rounded(23, QFont::DemiBold), ColourRole::primary, content);
    headline_->setObjectName("permissionHeadline");
    layout->addWidget(headline_);
    explanation_ = centredLabel(PanelFonts::callout(), ColourRole::secondary, content);
    layout->addWidget(explanation_);

    auto* steps = new QVBoxLayout;
    steps->setSpacing(9);
    for (std::size_t index = 0; index < steps_.size(); ++index) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        // Counts from one: index 0 gives "1.circle".
        const std::string symbol = std::to_string(index + 1) + ".circle";
        row->addWidget(new SymbolLabel(symbol, 13, ColourRole::primary), 0, Qt::AlignTop);
        steps_[index] = new RoleLabel(PanelFonts::caption(), ColourRole::primary, content);
        steps_[index]->setWordWrap(true);
        // The stretch gives the text all the width its symbol leaves, and it wraps within that.
        row->addWidget(steps_[index], 1);
        steps->addLayout(row);
    }
    // Only now do the rows join the content's layout, which makes the content widget the parent of
    // the step symbols.
    layout->addLayout(steps);

    settingsButton_ = new ProminentButton(content);
    settingsButton_->setObjectName("openAccessibilitySettingsButton");
    layout->addWidget(settingsButton_, 0, Qt::AlignHCenter);
    checkButton_ = new SymbolButton("", 0, ColourRole::secondary, content);
    checkButton_->setObjectName("checkPermissionButton");
    checkButton_->setFont(PanelFonts::body());
    layout->addWidget(checkButton_, 0, Qt::AlignHCenter);
    note_ = centredLabel(PanelFonts::caption(), ColourRole::secondary, content);
    layout->addWidget(note_);
    version_ = centredLabel(PanelFonts::caption2(), ColourRole::secondary, content);
    version_->setObjectName("versionLine");
    layout->addWidget(version_);
    location_ = centredLabel(PanelFonts::monospaced(10), ColourRole::secondary, content);
    location_->setObjectName("locationLine");
    // Lets the user select the path and copy it.
    location_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(location_);
    errorText_ = centredLabel(PanelFonts::caption(), ColourRole::orange, content);
    errorText_->setObjectName("permissionMessage");
    layout->addWidget(errorText_);
    // Takes up spare height, so the widgets stay together at the top instead of spreading out.
    layout->addStretch(1);
    setWidget(content);

    connect(settingsButton_, &QAbstractButton::clicked, this, [this] { model_.permissions(); });
    connect(checkButton_, &QAbstractButton::clicked, this, [this] { model_.refresh(); });
}

// A value that is absent or not a string leaves the version empty, and the line is still built:
// "1.2" with the identifier "a.b" gives "v1.2 · a.b", without a version "v · a.b".
QString PermissionScreen::versionLine(const ProcessEnvironment& process, const MenuModel& model) {
    QString version;
    if (auto value = process.infoDictionaryValue("CFBundleShortVersionString")) {
        if (const std::string* text = value->string()) version = q(*text);
    }
    return QStringLiteral("v") + version + QStringLiteral(" · ") + q(model.applicationIdentifier());
}

void PermissionScreen::sync() {
    headline_->showText(q(model_.tr("Çentiğin ötesine erişin.")));
    explanation_->showText(
        q(model_.tr("Menü öğelerini listelemek ve seçtiğiniz menüyü açmak için "
                    "Erişilebilirlik izni gerekir. Ekran kaydı gerekmez.")));
    for (std::size_t index = 0; index < steps_.size(); ++index) {
        steps_[index]->showText(q(model_.tr(stepTexts[index])));
    }
    setText(*settingsButton_, q(model_.tr("Erişilebilirlik ayarlarını aç")));
    setText(*checkButton_, q(model_.tr("İzin durumunu yenile")));
    note_->showText(
        q(model_.tr("İzin açık ama bu ekran duruyorsa çalışan kopyayı kontrol edin. "
                    "Derleme sonrası yeniden başlatmak gerekebilir.")));
    version_->showText(versionLine(process_, model_));
    const QString location = q(model_.applicationPath());
    location_->showText(location);
    if (location_->accessibleName() != location) location_->setAccessibleName(location);
    // A hidden label takes no room in the layout, so without an error the line costs no height.
    // Its last text stays in it, unseen, until another error replaces it.
    errorText_->setVisible(model_.error().has_value());
    if (model_.error()) errorText_->showText(q(model_.tr(*model_.error())));
    // Has to come last: the new texts and the error line's visibility both change the height that
    // is measured.
    offerScrollBarOnlyWhenNeeded();
}

void PermissionScreen::resizeEvent(QResizeEvent* event) {
    // The base class adjusts the content to the new size first. The bar is then reconsidered,
    // since both width and height enter the check.
    QScrollArea::resizeEvent(event);
    offerScrollBarOnlyWhenNeeded();
}

// Qt decides on a scroll bar at the width the content has at that moment: once shown,
// the bar narrows the text, which then wraps onto more lines, and the bar stays though
// the screen fits without it. So the bar is offered only when the content does not fit
// at the full width (without a frame, the whole area is the viewport then).
void PermissionScreen::offerScrollBarOnlyWhenNeeded() {
    // Uses the area's own width, not the viewport's, which a visible bar would have narrowed. In
    // an area 400 high, content that needs 400 fits, and content that needs 401 is offered the
    // bar.
    const bool fits = widget()->heightForWidth(width()) <= height();
    const Qt::ScrollBarPolicy policy = fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    // A new policy can resize the viewport, which leads back here through resizeEvent(). The
    // comparison ends that round once the policy is settled.
    if (verticalScrollBarPolicy() != policy) setVerticalScrollBarPolicy(policy);
}

}  // namespace velomar
