#pragma once

#include "tray/bus/BusValue.h"

#include <QVariant>

class QDBusArgument;

namespace velomar {

// Turns what QtDBus demarshalled (QDBusArgument, QDBusVariant, plain types) into a
// BusValue, the form the decoders check. Bounded: nesting past `maxDepth` and values past
// `maxNodes` in all read as empty, so that a hostile answer costs at most a fixed amount
// beyond the message Qt already holds.
class BusValueReader {
public:
    static constexpr int maxDepth = 64;
    static constexpr std::size_t maxNodes = 200'000;

    static BusValue read(const QVariant& value);

private:
    BusValue value(const QVariant& value, int depth);
    BusValue argument(const QDBusArgument& argument, int depth);
    bool spend();

    std::size_t nodes_ = 0;
};

}  // namespace velomar
