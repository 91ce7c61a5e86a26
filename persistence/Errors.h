#pragma once

#include "core/TolvaneSystemError.h"

#include <exception>
#include <string>

// Errors of the data file's persistence. Messages are German and UTF-8, ready for the screen.
// The program shows what() of whatever escapes a command; nothing here is caught inside the library.

// The plain base class of every error this program raises itself.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : FMessage(std::move(message)) {}
    const char* what() const noexcept override { return FMessage.c_str(); }
    const std::string& Message() const noexcept { return FMessage; }

private:
    std::string FMessage;
};

// The stream ended before a value was complete, or a length or count cannot be satisfied by what remains.
class EReadError : public Exception {
public:
    EReadError();
    explicit EReadError(std::string message) : Exception(std::move(message)) {}
};

// A stream accepted fewer bytes than it was handed.
class EWriteError : public Exception {
public:
    EWriteError();
    explicit EWriteError(std::string message) : Exception(std::move(message)) {}
};

// A list index outside the list.
class EListError : public Exception {
public:
    explicit EListError(long long index);
    explicit EListError(std::string message) : Exception(std::move(message)) {}
};

// Copying between objects that do not support it.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A file could not be opened for reading.
class EFOpenError : public Exception {
public:
    EFOpenError(const std::string& fileName, int errorNumber);
    EFOpenError(const std::string& fileName, const std::string& reason);
};

// A file could not be created for writing, or the file to be saved may not be written (then the reason says
// why).
class EFCreateError : public Exception {
public:
    EFCreateError(const std::string& fileName, int errorNumber);
    EFCreateError(const std::string& fileName, const std::string& reason);
};

// Loading a whole file failed; names the file and says why.
class EFileReadError : public EReadError {
public:
    EFileReadError(const std::string& fileName, const std::string& reason);
};

// Saving a whole file failed; names the file and says why.
class EFileWriteError : public EWriteError {
public:
    EFileWriteError(const std::string& fileName, const std::string& reason);
};
