#include "TolvaneExceptions.h"

namespace TolvaneMessages {

std::string ListIndexError(std::int64_t index) {
    return "Listenindex überschreitet das Maximum (" + std::to_string(index) + ")";
}

std::string ListCapacityError(std::int64_t capacity) {
    return "Kapazität der Liste ist erschöpft (" + std::to_string(capacity) + ")";
}

std::string SecondInstance(std::string_view className) {
    return "Eine zweite Instanz der Klasse \"" + std::string(className) + "\" ist nicht erlaubt.";
}

std::string InvalidGuid(std::string_view text) {
    return "\"" + std::string(text) + "\" ist keine gültige GUID.";
}

} // namespace TolvaneMessages
