#pragma once

#include <cstdlib>
#include <memory>

namespace velomar::xembed {

// A reply libxcb handed over, freed as libxcb allocated it; null when the request failed.
template <typename Reply>
using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
XcbReply<Reply> owned(Reply* reply) {
    return XcbReply<Reply>(reply, &std::free);
}

}  // namespace velomar::xembed
