#pragma once

#include "platform/Key.hpp"
#include "platform/Platform.hpp"

namespace draftpen {

// What the interface talks through: the platform's screen and keyboard,
// and the last key read from it.
struct Console {
    explicit Console(Platform& p) : platform(p) {}

    Platform& platform;
    Key key;  // the last key read (keyText, keyCode)

    TextScreen& screen() { return platform.screen(); }
    // Reads one key into `key`.
    const Key& waitForKey() {
        key = platform.waitForKey();
        return key;
    }
};

}  // namespace draftpen
