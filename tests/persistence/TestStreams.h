#pragma once

#include "persistence/Errors.h"
#include "persistence/Stream.h"

#include <algorithm>
#include <vector>

// A memory stream that delivers at most `piece` bytes per read and can pretend not to know its size.
class PieceStream : public TMemoryStream {
public:
    PieceStream(std::vector<unsigned char> bytes, std::size_t piece, bool knowsSize = true)
        : TMemoryStream(std::move(bytes)), FPiece(piece), FKnowsSize(knowsSize) {}
    std::size_t Read(void* buffer, std::size_t count) override {
        ++Reads;
        return TMemoryStream::Read(buffer, std::min(count, FPiece));
    }
    std::int64_t Remaining() const override { return FKnowsSize ? TMemoryStream::Remaining() : -1; }
    int Reads = 0;

private:
    std::size_t FPiece;
    bool FKnowsSize;
};

// A memory stream that records each write call and fails once `capacity` bytes have been accepted.
class RecordingStream : public TMemoryStream {
public:
    explicit RecordingStream(std::size_t capacity = SIZE_MAX) : FCapacity(capacity) {}
    void WriteAll(const void* buffer, std::size_t count) override {
        if (Bytes().size() + count > FCapacity) {
            throw EWriteError();
        }
        Writes.push_back(count);
        TMemoryStream::WriteAll(buffer, count);
    }
    std::vector<std::size_t> Writes;

private:
    std::size_t FCapacity;
};
