#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>
#include <QStringList>

namespace velomar::test {

// Another host on the bus, as a desktop's panel would be: it hears the watcher's
// Registered and Unregistered signals and reads its list of items.
class SecondHost : public QObject {
    Q_OBJECT

public:
    explicit SecondHost(QDBusConnection connection) : connection_(std::move(connection)) {
        for (const char* name : {"StatusNotifierItemRegistered", "StatusNotifierItemUnregistered"}) {
            connection_.connect(service(), path(), service(), QString::fromLatin1(name), this,
                                SLOT(heard(QDBusMessage)));
        }
    }

    // "+entry" for each registration heard, "-entry" for each removal, in order.
    const QStringList& heard() const { return heard_; }

    // The watcher's RegisteredStatusNotifierItems now; empty when it does not answer.
    QStringList items() const {
        QDBusMessage get = QDBusMessage::createMethodCall(
            service(), path(), QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << service() << QStringLiteral("RegisteredStatusNotifierItems");
        const QDBusMessage answer = connection_.call(get);
        if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) return {};
        return answer.arguments().front().value<QDBusVariant>().variant().toStringList();
    }

private Q_SLOTS:
    void heard(const QDBusMessage& message) {
        const QString entry = message.arguments().value(0).toString();
        const bool registered = message.member() == QLatin1String("StatusNotifierItemRegistered");
        heard_.append((registered ? QLatin1Char('+') : QLatin1Char('-')) + entry);
    }

private:
    static QString service() { return QStringLiteral("org.kde.StatusNotifierWatcher"); }
    static QString path() { return QStringLiteral("/StatusNotifierWatcher"); }

    QDBusConnection connection_;
    QStringList heard_;
};

}  // namespace velomar::test
