/*
 * Converts a QtDBus value into a BusValue tree by mutual recursion: value() handles what Qt has
 * already unpacked, argument() walks data that is still marshalled, and each calls the other where
 * the two forms nest. One reader serves one read(), so the node count spans the whole tree, while
 * the depth is passed down each branch.
 */
#include "tray/bus/BusValueReader.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusSignature>
#include <QDBusVariant>

#include <limits>

namespace velomar {

BusValue BusValueReader::read(const QVariant& value) {
    BusValueReader reader;
    return reader.value(value, 0);
}

// Counts before comparing: call 200,000 still succeeds and the next fails. The count is not
// lowered again, so once the budget is gone the loops that test it stop at every level.
bool BusValueReader::spend() { return ++nodes_ <= maxNodes; }

BusValue BusValueReader::value(const QVariant& v, int depth) {
    // The budget is charged first, so a value that is too deep still costs a node. Depth 64 is
    // read; depth 65 comes back empty.
    if (!spend() || depth > maxDepth) return {};
    const int type = v.metaType().id();
    if (type == qMetaTypeId<QDBusArgument>()) return argument(v.value<QDBusArgument>(), depth);
    // Unwrapping counts as a level, so a long chain of variants within variants ends at maxDepth
    // instead of exhausting the stack.
    if (type == qMetaTypeId<QDBusVariant>()) return value(v.value<QDBusVariant>().variant(), depth + 1);
    if (type == qMetaTypeId<QDBusObjectPath>())
        return BusValue::ObjectPath{v.value<QDBusObjectPath>().path().toStdString()};
    if (type == qMetaTypeId<QDBusSignature>()) return v.value<QDBusSignature>().signature().toStdString();
    switch (type) {
        case QMetaType::Bool:
            return v.toBool();
        case QMetaType::UChar:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
            return std::int64_t{v.toLongLong()};
        case QMetaType::ULongLong: {
            // Clamped before the cast, as a larger number would turn negative:
            // 18446744073709551615 reads as 9223372036854775807.
            const qulonglong u = v.toULongLong();
            return static_cast<std::int64_t>(
                std::min<qulonglong>(u, std::numeric_limits<std::int64_t>::max()));
        }
        case QMetaType::Double:
            return v.toDouble();
        case QMetaType::QString:
            return v.toString().toStdString();
        case QMetaType::QByteArray: {
            const QByteArray bytes = v.toByteArray();
            return BusValue::Bytes(bytes.begin(), bytes.end());
        }
        case QMetaType::QStringList: {
            BusList list;
            for (const QString& s : v.toStringList()) {
                // These strings do not pass through value(), so each is charged to the budget
                // here.
                if (!spend()) break;
                list.emplace_back(s.toStdString());
            }
            return list;
        }
        case QMetaType::QVariantList: {
            BusList list;
            for (const QVariant& element : v.toList()) list.push_back(value(element, depth + 1));
            return list;
        }
        case QMetaType::QVariantMap: {
            BusDictionary dictionary;
            const QVariantMap map = v.toMap();
            for (auto it = map.begin(); it != map.end(); ++it)
                dictionary.emplace_back(it.key().toStdString(), value(it.value(), depth + 1));
            return dictionary;
        }
        default:
            return {};
    }
}

BusValue BusValueReader::argument(const QDBusArgument& arg, int depth) {
    if (depth > maxDepth) return {};
    switch (arg.currentType()) {
        case QDBusArgument::BasicType:
        case QDBusArgument::VariantType:
            // asVariant() also moves the cursor past the element, which is how the loops below get
            // to atEnd().
            return value(arg.asVariant(), depth + 1);
        case QDBusArgument::ArrayType: {
            // Bytes come as one block rather than element by element.
            if (arg.currentSignature() == QLatin1String("ay")) {
                QByteArray bytes;
                arg >> bytes;
                return BusValue::Bytes(bytes.begin(), bytes.end());
            }
            BusList list;
            arg.beginArray();
            while (!arg.atEnd() && spend()) list.push_back(argument(arg, depth + 1));
            arg.endArray();
            return list;
        }
        case QDBusArgument::StructureType: {
            BusList list;
            arg.beginStructure();
            while (!arg.atEnd() && spend()) list.push_back(argument(arg, depth + 1));
            arg.endStructure();
            return list;
        }
        case QDBusArgument::MapType: {
            BusDictionary dictionary;
            arg.beginMap();
            // An entry is charged here and again for its parts: a plain string key with a plain
            // string value costs three nodes.
            while (!arg.atEnd() && spend()) {
                arg.beginMapEntry();
                BusValue key = argument(arg, depth + 1);
                BusValue entry = argument(arg, depth + 1);
                arg.endMapEntry();
                // Integer keys become text, so 7 is stored under "7". An entry with another kind
                // of key, such as a boolean or an object path, is dropped, but only after its
                // value was read, so that the cursor stands at the next entry.
                if (const std::string* text = key.text()) {
                    dictionary.emplace_back(*text, std::move(entry));
                } else if (const std::int64_t* number = key.integer()) {
                    dictionary.emplace_back(std::to_string(*number), std::move(entry));
                }
            }
            arg.endMap();
            return dictionary;
        }
        default:
            return {};
    }
}

}  // namespace velomar
