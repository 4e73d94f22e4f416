/*
 * Walks a connection's object tree by asking one object at a time for its introspection XML. An
 * answer either ends the walk, because the object has the item's interface, or adds the object's
 * children to the back of the queue before the next call goes out. A match, an empty queue, the
 * object limit and the overall timer all lead to one ending, which runs the callback a single time
 * and schedules the locator's deletion.
 */
#include "tray/host/ItemLocator.h"
#include "tray/bus/BusNames.h"

#include "tray/bus/BusCalls.h"
#include "tray/host/ItemAddress.h"

#include <QDBusMessage>
#include <QPointer>
#include <QTimer>
#include <QXmlStreamReader>

namespace velomar {

namespace {

QString childPath(const QString& parent, const QString& child) {
    return parent == QLatin1String("/") ? parent + child : parent + QLatin1Char('/') + child;
}

}  // namespace

void ItemLocator::find(const QDBusConnection& connection, const QString& service, QObject* context,
                       Done done) {
    auto* locator = new ItemLocator(connection, service, std::move(done), context);
    locator->next();
}

ItemLocator::ItemLocator(QDBusConnection connection, QString service, Done done, QObject* context)
    : QObject(context), connection_(std::move(connection)), service_(std::move(service)), done_(std::move(done)) {
    pending_.emplace_back(QStringLiteral("/"), 0);
    // The timer is bound to the locator, so it goes with it when the walk ends sooner.
    QTimer::singleShot(totalTimeoutMs, this, [this] { finish(std::nullopt); });
}

ItemLocator::Node ItemLocator::parse(const QString& xml) {
    Node node;
    QXmlStreamReader reader(xml);
    int depth = 0;
    // A parse error ends the loop, and what was read before it is kept.
    while (!reader.atEnd() && !reader.hasError()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            // Only the document's own <node> has the children and interfaces that count.
            if (depth == 2 && reader.name() == QLatin1String("node")) {
                const QString name = reader.attributes().value(QLatin1String("name")).toString();
                // A child name is one path element; with a slash in it, it would skip levels and
                // make the depth count wrong.
                if (!name.isEmpty() && !name.contains(QLatin1Char('/'))) node.children.append(name);
            } else if (depth == 2 && reader.name() == QLatin1String("interface")) {
                node.interfaces.append(reader.attributes().value(QLatin1String("name")).toString());
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return node;
}

void ItemLocator::next() {
    // An answer that arrives after the walk has finished, but before the deferred deletion, stops
    // here.
    if (!done_) return;
    if (pending_.empty() || asked_ >= maxObjects) {
        finish(std::nullopt);
        return;
    }
    auto [path, depth] = pending_.front();
    pending_.pop_front();
    ++asked_;
    const QDBusMessage call = QDBusMessage::createMethodCall(
        service_, path, QString::fromLatin1(BusNames::introspectableInterface), QStringLiteral("Introspect"));
    BusCalls::send(connection_, call, callTimeoutMs, this,
                   [this, path = path, depth = depth](const QDBusMessage& answer) {
                       if (answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty()) {
                           const Node node = parse(answer.arguments().front().toString());
                           if (node.interfaces.contains(BusCalls::itemInterface)) {
                               finish(path);
                               return;
                           }
                           // Once the root has answered, asked_ is 1, so at most 63 children are
                           // queued: the sum is then 64.
                           for (const QString& child : node.children) {
                               // More than could ever be asked is not kept.
                               if (depth >= maxDepth || std::ssize(pending_) + asked_ >= maxObjects) break;
                               const QString below = childPath(path, child);
                               if (BusNames::validObjectPath(below.toStdString()))
                                   pending_.emplace_back(below, depth + 1);
                           }
                       }
                       // A failed or empty answer comes here too, so one silent object does not
                       // end the walk.
                       next();
                   });
}

void ItemLocator::finish(std::optional<QString> path) {
    if (!done_) return;
    // done_ is emptied before the callback runs, so a second finish(), even from inside it,
    // returns at the top. The callback comes last, and no member is used after it.
    Done done = std::move(done_);
    done_ = nullptr;
    deleteLater();
    done(std::move(path));
}

}  // namespace velomar
