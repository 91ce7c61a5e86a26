#pragma once

#include "TolvaneText.h"

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

// Errors of the in-house class library. The message is German UTF-8 text, ready for the error box; nothing in
// the library catches them.
class ETolvaneException : public std::exception {
public:
    explicit ETolvaneException(std::string message) : FMessage(std::move(message)) {}
    const char* what() const noexcept override { return FMessage.c_str(); }
    const std::string& Message() const noexcept { return FMessage; }

private:
    std::string FMessage;
};

// A second object of a class that allows only one per process.
class ETolvaneSingletonError : public ETolvaneException {
public:
    using ETolvaneException::ETolvaneException;
};

// Assigning between objects that cannot copy each other.
class ETolvaneAssignError : public ETolvaneException {
public:
    using ETolvaneException::ETolvaneException;
};

// Reserved for writing objects as named properties.
class ETolvanePersistentError : public ETolvaneException {
public:
    using ETolvaneException::ETolvaneException;
};

// A bad index, an exhausted capacity or a misused iterator of a list.
class ETolvaneCollectionError : public ETolvaneException {
public:
    using ETolvaneException::ETolvaneException;
};

// Bad construction arguments or a misused iterator of a map.
class ETolvaneMapError : public ETolvaneException {
public:
    using ETolvaneException::ETolvaneException;
};

// Reserved for run-time access to an object's properties.
class ETolvaneRTTIError : public ETolvaneException {
public:
    using ETolvaneException::ETolvaneException;
};

// The update check could not fetch or read the update information.
class ETolvaneUpdateCheckerError : public ETolvaneException {
public:
    using ETolvaneException::ETolvaneException;
};

// A text that does not hold the value it should, such as a malformed GUID.
class ETolvaneConvertError : public ETolvaneException {
public:
    using ETolvaneException::ETolvaneException;
};

// The library's message texts, in one place so that raising code and tests agree on them; raised through
// TolvaneText, so that they reach the user translated.
namespace TolvaneMessages {
inline constexpr std::string_view AssignNotSupported = T_("Inhaltszweisung wird nicht unterstützt.");
inline constexpr std::string_view ElementNotFound = T_("Angefordertes Listenelement nicht gefunden.");
inline constexpr std::string_view IllegalCall = T_("Illegaler Befehlsaufruf.");
inline constexpr std::string_view NegativeInitialCapacity = T_("InitialCapacity muss größer oder gleich 0 sein.");
inline constexpr std::string_view LoadFactorNotPositive = T_("LoadFactor muss größer 0 sein.");

std::string ListIndexError(std::int64_t index);
std::string ListCapacityError(std::int64_t capacity);
std::string SecondInstance(std::string_view className);
std::string InvalidGuid(std::string_view text);
} // namespace TolvaneMessages
