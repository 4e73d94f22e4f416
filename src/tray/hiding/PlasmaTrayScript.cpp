/*
 * Builds a JavaScript program for Plasma's shell and sends it over the bus. The program is a
 * generated prefix that declares itemId and hide, then a fixed body that uses them, so both parts
 * must agree on these names. A reply counts as success whatever it contains; an error becomes a
 * message for the caller.
 */
#include "tray/hiding/PlasmaTrayScript.h"
#include "tray/bus/BusNames.h"

#include "tray/bus/BusCalls.h"
#include "tray/TrayMessages.h"

#include <QDBusMessage>
#include <QJsonArray>
#include <QJsonDocument>

namespace velomar::PlasmaTrayScript {

namespace {

constexpr int scriptTimeoutMs = 5000;

// The id is filtered out of both lists before it joins one, so a second run adds no duplicate:
// with a and b hidden and c shown, hiding c leaves a, b, c hidden and none shown. asList takes an
// array or a comma-separated string, and reads an empty setting as an empty list.
const char* const body = R"JS(
if (locked) {
    throw new Error("Plasma widgets are locked");
}
function asList(value) {
    if (Array.isArray(value)) return value;
    return value ? String(value).split(",") : [];
}
var trays = 0;
panels().forEach(function (panel) {
    panel.widgets("org.kde.plasma.systemtray").forEach(function (widget) {
        var tray = desktopById(widget.readConfig("SystrayContainmentId"));
        if (!tray) return;
        tray.currentConfigGroup = ["General"];
        var hidden = asList(tray.readConfig("hiddenItems", [])).filter(function (x) { return x !== itemId; });
        var shown = asList(tray.readConfig("shownItems", [])).filter(function (x) { return x !== itemId; });
        if (hide) hidden.push(itemId); else shown.push(itemId);
        tray.writeConfig("hiddenItems", hidden);
        tray.writeConfig("shownItems", shown);
        tray.reloadConfig();
        ++trays;
    });
});
if (trays === 0) {
    throw new Error("No system tray was found on any panel");
}
)JS";

}  // namespace

QString script(const std::string& itemID, bool hide) {
    // A one-element JSON array is valid JavaScript; its element is the id as a string
    // literal, whatever characters the id holds.
    const QByteArray literal =
        QJsonDocument(QJsonArray{QString::fromStdString(itemID)}).toJson(QJsonDocument::Compact);
    // For the id foo and hide set, the first line reads var itemId = ["foo"][0]; and the second
    // var hide = true;. One arg() call with both values fills them in a single pass, so a %2
    // inside the id stays as it is.
    return QStringLiteral("var itemId = %1[0];\nvar hide = %2;\n")
               .arg(QString::fromUtf8(literal), hide ? QStringLiteral("true") : QStringLiteral("false")) +
           QString::fromLatin1(body);
}

void apply(const QDBusConnection& connection, const std::string& itemID, bool hide,
           QObject* context, std::function<void(std::optional<std::string>)> done) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(BusNames::plasmaService), QString::fromLatin1(BusNames::plasmaPath),
        QString::fromLatin1(BusNames::plasmaInterface), QStringLiteral("evaluateScript"));
    call << script(itemID, hide);
    BusCalls::send(connection, call, scriptTimeoutMs, context,
                   [done = std::move(done)](const QDBusMessage& answer) {
                       if (answer.type() == QDBusMessage::ReplyMessage) {
                           done(std::nullopt);
                           return;
                       }
                       QString reason = answer.errorMessage();
                       // An error may carry a name but no text.
                       if (reason.isEmpty()) reason = answer.errorName();
                       done(std::string(TrayMessages::desktopRefused) +
                            reason.left(200).toStdString());
                   });
}

}  // namespace velomar::PlasmaTrayScript
