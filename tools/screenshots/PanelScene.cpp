#include "PanelScene.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QStyle>

namespace velomar::shots {
namespace {

QPalette darkPalette() {
    QPalette palette;
    const QColor window(40, 40, 42);
    const QColor text(236, 236, 238);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, QColor(30, 30, 32));
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(58, 58, 62));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Mid, QColor(70, 70, 74));
    palette.setColor(QPalette::Highlight, QColor(64, 200, 224));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, QColor(236, 236, 238, 110));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(236, 236, 238, 90));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(236, 236, 238, 90));
    return palette;
}

QPalette lightPalette() {
    QPalette palette = QApplication::style()->standardPalette();
    palette.setColor(QPalette::Window, QColor(246, 246, 246));
    palette.setColor(QPalette::WindowText, QColor(28, 28, 30));
    palette.setColor(QPalette::Mid, QColor(214, 214, 216));
    palette.setColor(QPalette::PlaceholderText, QColor(28, 28, 30, 110));
    return palette;
}

}  // namespace

PanelScene::PanelScene(std::string_view scenario, AppLanguage language, bool dark)
    : world_(std::make_unique<test::SimWorld>(scenario)),
      storage_(
          std::make_unique<VelomarStorage>(world_->platform.process, world_->platform.random)) {
    model_ = std::make_unique<MenuModel>(world_->platform, *storage_, false);
    model_->setLanguage(language);
    model_->changeVisibility = [](const DiscoveredItem&, bool,
                                  MenuModel::VisibilityCompletion done) { done(std::nullopt); };
    view_ = std::make_unique<MenuView>(*model_, world_->platform.process);
    view_->setPalette(dark ? darkPalette() : lightPalette());
    view_->setAttribute(Qt::WA_DontShowOnScreen);
    view_->show();
    settle();
}

PanelScene::~PanelScene() {
    view_.reset();
    model_.reset();
}

void PanelScene::scan() {
    model_->refresh();
    settle();
}

void PanelScene::settle() {
    for (int round = 0; round < 4; ++round) {
        if (!holdWork_) world_->runUntilIdle();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

QImage PanelScene::render() {
    settle();
    const qreal ratio = 2.0;
    QImage image(view_->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    view_->render(&painter);
    return image;
}

}  // namespace velomar::shots
