#include "macos/discovery/AccessibilityService.h"
#include "macos/hidden/MoveMessages.h"
#include "settings/AppLanguage.h"

#include <gtest/gtest.h>

#include <string_view>

namespace velomar {
namespace {

// The messages a move or a menu press hands to the model are shown through the
// translation table; one that differs from its key by a single character would
// reach English users in Turkish.
TEST(MessageTranslationTest, EveryMoveAndPressMessageHasEnglish) {
    const std::string_view messages[] = {
        MoveMessages::cannotMoveNow,
        MoveMessages::releaseInput,
        MoveMessages::positionUnknown,
        MoveMessages::notOneMenuBar,
        MoveMessages::noRoomForVelomar,
        MoveMessages::requestNotCreated,
        MoveMessages::pressRefused,
        MoveMessages::releaseFailed,
        MoveMessages::hideUnconfirmed,
        MoveMessages::showUnconfirmed,
        AccessibilityService::unsupportedMessage,
        AccessibilityService::unconfirmedMessage,
        AccessibilityService::failedMessage,
    };
    for (std::string_view message : messages) {
        SCOPED_TRACE(message);
        EXPECT_TRUE(AppLanguage::englishStrings().contains(std::string(message)));
        EXPECT_EQ(AppLanguage::turkish().text(message), message);
    }
}

}  // namespace
}  // namespace velomar
