/*
 * Builds the library's messages that carry a value: each function turns its argument into text
 * (the index and capacity through std::to_string) and passes it with a German template to
 * TolvaneFormat.
 */
#include "TolvaneExceptions.h"

#include "TolvaneText.h"

namespace TolvaneMessages {

std::string ListIndexError(std::int64_t index) {
    return TolvaneFormat("Listenindex überschreitet das Maximum (%d)", {std::to_string(index)});
}

std::string ListCapacityError(std::int64_t capacity) {
    return TolvaneFormat("Kapazität der Liste ist erschöpft (%d)", {std::to_string(capacity)});
}

std::string SecondInstance(std::string_view className) {
    return TolvaneFormat("Eine zweite Instanz der Klasse \"%s\" ist nicht erlaubt.", {className});
}

std::string InvalidGuid(std::string_view text) {
    return TolvaneFormat("\"%s\" ist keine gültige GUID.", {text});
}

} // namespace TolvaneMessages
