/*
 * Shows the menu view alone, without application delegate or desktop window, over a simulated
 * world. The constructor wires world, storage, menu bar, model and view in that order, as each is
 * built from earlier ones. scan() refreshes the model, and render() settles before painting the
 * view into an image.
 */
#include "PanelScene.h"

#include "ShotPalette.h"

#include <QApplication>
#include <QPainter>

namespace velomar::shots {

PanelScene::PanelScene(std::string_view scenario, AppLanguage language, bool dark)
    : world_(std::make_unique<test::SimWorld>(scenario)),
      storage_(
          std::make_unique<VelomarStorage>(world_->platform.process, world_->platform.random)) {
    menuBar_ = std::make_unique<MacMenuBar>(world_->platform, *storage_);
    model_ = std::make_unique<MenuModel>(world_->platform, *menuBar_, *storage_, false);
    model_->setLanguage(language);
    view_ = std::make_unique<MenuView>(*model_, world_->platform.process);
    view_->setPalette(shotPalette(dark));
    // Must be set before show(): the view is then laid out as shown, yet no window appears.
    view_->setAttribute(Qt::WA_DontShowOnScreen);
    view_->show();
    settle();
}

PanelScene::~PanelScene() {
    // The view was built on a reference to the model, so it goes first.
    view_.reset();
    model_.reset();
}

void PanelScene::scan() {
    model_->refresh();
    settle();
}

void PanelScene::settle() {
    for (int round = 0; round < 4; ++round) {
        // With holdWork_ set, simulated work stays pending while Qt's events still run, so an
        // unfinished state can be pictured.
        if (!holdWork_) world_->runUntilIdle();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

QImage PanelScene::render() {
    settle();
    const qreal ratio = 2.0;
    // A 300x400 view gives 600x800 pixels. The device pixel ratio lets the painter keep using the
    // view's own coordinates.
    QImage image(view_->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    view_->render(&painter);
    return image;
}

}  // namespace velomar::shots
