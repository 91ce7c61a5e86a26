#pragma once

#include "AnsiString.h"
#include "ByteBool.h"
#include "Errors.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

class TStream;
class TTolvanePersistent;

// Base of the object stream's writer and reader: a buffer between the stored objects and the byte stream.
class TTolvaneFiler {
public:
    TTolvaneFiler(TStream& stream, int bufferSize);
    virtual ~TTolvaneFiler();
    TTolvaneFiler(const TTolvaneFiler&) = delete;
    TTolvaneFiler& operator=(const TTolvaneFiler&) = delete;

protected:
    TStream& Stream; // not owned
    std::unique_ptr<unsigned char[]> Buffer;
    int BufferSize;
    int Position = 0; // next byte to fill (writer) or to consume (reader)
};

// Writes the fixed-width primitives of the data file: little-endian memory images, no tags, no lengths of
// objects. A full buffer is handed to the stream lazily, at the next write or at Flush.
class TTolvaneWriter : public TTolvaneFiler {
public:
    TTolvaneWriter(TStream& stream, int bufferSize);
    // Hands what is still buffered to the stream. A failure here cannot be reported; whoever must know calls
    // Flush first (SaveToStream does).
    ~TTolvaneWriter() override;

    void WriteBuffer(const void* data, std::size_t count) {
        if (static_cast<std::size_t>(BufferSize - Position) >= count) {
            std::memcpy(Buffer.get() + Position, data, count);
            Position += static_cast<int>(count);
        } else {
            WriteBufferSlow(data, count);
        }
    }
    void WriteBoolean(ByteBool value) { WriteBuffer(&value.Raw, 1); }
    void WriteInteger(std::int32_t value) { WriteBuffer(&value, sizeof value); }
    void WriteSingle(float value) { WriteBuffer(&value, sizeof value); }
    void WriteDouble(double value) { WriteBuffer(&value, sizeof value); }
    void WriteString(const AnsiString& value) {
        const std::size_t count = value.size();
        if (static_cast<std::size_t>(BufferSize - Position) >= 4 + count) {
            const auto length = static_cast<std::int32_t>(count); // a text that fits the buffer fits an Int32
            std::memcpy(Buffer.get() + Position, &length, sizeof length);
            if (count != 0) {
                std::memcpy(Buffer.get() + Position + 4, value.data(), count);
            }
            Position += static_cast<int>(4 + count);
        } else {
            WriteStringSlow(value);
        }
    }
    void WriteObject(TTolvanePersistent& object);
    void Flush();

private:
    void WriteBufferSlow(const void* data, std::size_t count);
    void WriteStringSlow(const AnsiString& value);
};

static_assert(sizeof(float) == 4 && sizeof(double) == 8, "the file stores IEEE 754 binary32 and binary64");

// Reads what the writer wrote. Every length and count is checked against the bytes that remain before
// anything is allocated for it, so a damaged or hostile file cannot make the program allocate more than the
// file could hold.
class TTolvaneReader : public TTolvaneFiler {
public:
    TTolvaneReader(TStream& stream, int bufferSize);
    // Moves the stream back to directly behind the last byte consumed.
    ~TTolvaneReader() override;

    void ReadBuffer(void* data, std::size_t count) {
        if (static_cast<std::size_t>(Limit - Position) >= count) {
            std::memcpy(data, Buffer.get() + Position, count);
            Position += static_cast<int>(count);
        } else {
            ReadBufferSlow(data, count);
        }
    }
    ByteBool ReadBoolean() {
        ByteBool value;
        ReadBuffer(&value.Raw, 1);
        return value;
    }
    std::int32_t ReadInteger() {
        std::int32_t value;
        ReadBuffer(&value, sizeof value);
        return value;
    }
    float ReadSingle() {
        float value;
        ReadBuffer(&value, sizeof value);
        return value;
    }
    double ReadDouble() {
        double value;
        ReadBuffer(&value, sizeof value);
        return value;
    }
    void ReadString(AnsiString& value) {
        // Fast path: length and bytes already buffered, so they certainly exist.
        if (Limit - Position >= 4) {
            std::int32_t length;
            std::memcpy(&length, Buffer.get() + Position, sizeof length);
            if (length >= 0 && length <= Limit - Position - 4) {
                value.Assign(reinterpret_cast<const char*>(Buffer.get() + Position + 4),
                             static_cast<std::size_t>(length));
                Position += 4 + length;
                return;
            }
        }
        ReadStringSlow(value);
    }
    AnsiString ReadString() {
        AnsiString value;
        ReadString(value);
        return value;
    }
    void ReadObject(TTolvanePersistent& object);

    // Reads a list count and refuses one that the remaining bytes cannot hold, at `minimumItemSize` bytes an
    // item. A count of 0 or below is returned as it is.
    std::int32_t ReadCount(std::size_t minimumItemSize);

    // Bytes that can still be read (buffered and in the stream), or -1 when the stream cannot tell.
    std::int64_t Remaining() const;

private:
    int Limit = 0; // valid bytes in the buffer after the last refill

    void FillBuffer();
    void ReadBufferSlow(void* data, std::size_t count);
    void ReadStringSlow(AnsiString& value);
};
