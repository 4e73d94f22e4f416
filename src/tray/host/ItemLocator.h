#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <utility>

namespace velomar {

// Finds the object path of the StatusNotifierItem a connection serves when a watcher
// named only the connection (":1.16"): a walk of the connection's objects by
// introspection, breadth first from "/". Any process can answer anything, so the walk is
// bounded in depth, in the number of objects asked and in time; `done` gets the first
// object that implements the item's interface, or nothing.
//
// Threads: main thread. Deletes itself once `done` has run.
class ItemLocator : public QObject {
    Q_OBJECT

public:
    static constexpr int maxDepth = 8;
    static constexpr int maxObjects = 64;
    static constexpr int callTimeoutMs = 1000;
    static constexpr int totalTimeoutMs = 3000;

    using Done = std::function<void(std::optional<QString> path)>;

    // `context` going first drops the walk and its answer.
    static void find(const QDBusConnection& connection, const QString& service, QObject* context,
                     Done done);

    // The child nodes and interfaces of one introspection document (any text: malformed
    // parts are ignored).
    struct Node {
        QStringList children;
        QStringList interfaces;
    };
    static Node parse(const QString& xml);

private:
    ItemLocator(QDBusConnection connection, QString service, Done done, QObject* context);

    void next();
    void finish(std::optional<QString> path);

    QDBusConnection connection_;
    QString service_;
    Done done_;
    // Paths still to ask, with their depth below "/".
    std::deque<std::pair<QString, int>> pending_;
    int asked_ = 0;
};

}  // namespace velomar
