#pragma once

#include "platform/Image.h"

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QRectF>
#include <QString>

class QPainter;

namespace velomar {

// The listed items' own pictures, each looked up once and kept: rows repaint constantly,
// and a lookup reads folders. A name that found nothing is kept as a miss only until the
// icon themes' folders change (a program installed its icon) or the list is rescanned;
// then it is looked for again, so an icon installed while Velomar runs does not stay a
// grey tile until the next start. Found pictures stay.
//
// The panel (MenuView) owns one and hands it to the list's rows. Main thread only.
class ItemIconCache : public QObject {
    Q_OBJECT
public:
    explicit ItemIconCache(QObject* parent = nullptr);
    ~ItemIconCache() override;

    // Draws an item's picture (an icon-theme name, looked for in the image's theme folder
    // first, an image file, or the image's pixels when it has no name or the name finds
    // nothing), fitted into `target` with its aspect ratio kept; false when it cannot be
    // resolved, so the caller draws the grid tile instead.
    bool paint(QPainter& painter, const QRectF& target, const Image& image);

    // Every name that found nothing is looked for again when next drawn, and Qt reads the
    // icon themes afresh for it; nothing happens when there is no such name.
    void forgetMisses();
    // This picture is looked up again when next drawn, found or not: its item announced a
    // new icon under the same name (its file may have changed in the item's folder).
    void forget(const Image& image);

signals:
    // What the rows draw may have changed: they repaint.
    void changed();

private:
    void watchThemes();

    // By the image's theme folder and name; a null icon is a miss.
    QHash<QString, QIcon> icons_;
    // The icon themes are watched from the first miss on: while every icon is found,
    // nothing needs watching.
    bool watchRequested_ = false;
};

}  // namespace velomar
