/*
 * Moves the data file's primitives between objects and a TStream through a buffer of BufferSize
 * bytes. The inline header paths handle a value that fits the buffer, and the Slow functions here
 * split larger ones across flushes and refills. The writer hands bytes to the stream only in
 * Flush. The reader reads ahead in whole buffers, and its destructor steps the stream back over
 * what it did not consume. Lengths and counts that are read are checked against Remaining before
 * anything is allocated for them.
 */
#include "TolvaneFiler.h"

#include "Stream.h"
#include "TolvanePersistent.h"

#include "core/TolvaneText.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

TTolvaneFiler::TTolvaneFiler(TStream& stream, int bufferSize) : Stream(stream), BufferSize(bufferSize) {
    // With a size of 0 the slow paths would find no room after a flush or refill and could never
    // make progress.
    if (bufferSize <= 0) {
        throw std::invalid_argument("TTolvaneFiler: BufferSize muss größer als 0 sein");
    }
    Buffer.reset(new unsigned char[static_cast<std::size_t>(bufferSize)]); // uninitialised on purpose
}

TTolvaneFiler::~TTolvaneFiler() = default;

// ---- Writer ----------------------------------------------------------------------------------------------

TTolvaneWriter::TTolvaneWriter(TStream& stream, int bufferSize) : TTolvaneFiler(stream, bufferSize) {}

TTolvaneWriter::~TTolvaneWriter() {
    try {
        Flush();
    } catch (...) { // NOLINT(bugprone-empty-catch): see the declaration
    }
}

void TTolvaneWriter::WriteBufferSlow(const void* data, std::size_t count) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (count > 0) {
        // Fills what is left of the buffer before flushing. With BufferSize 8, Position 6 and
        // count 5, two bytes go in now, the buffer is flushed, three follow, and Position ends at
        // 3.
        auto room = static_cast<std::size_t>(BufferSize - Position);
        if (room == 0) {
            Flush();
            room = static_cast<std::size_t>(BufferSize);
        }
        const std::size_t n = std::min(room, count);
        std::memcpy(Buffer.get() + Position, bytes, n);
        Position += static_cast<int>(n);
        bytes += n;
        count -= n;
    }
}

void TTolvaneWriter::WriteStringSlow(const AnsiString& value) {
    // The length is stored as an Int32, so a longer text cannot be represented in the file.
    if (value.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw EWriteError(TolvaneText("Stream-Schreibfehler: Text ist zu lang"));
    }
    WriteInteger(static_cast<std::int32_t>(value.size()));
    WriteBuffer(value.data(), value.size());
}

void TTolvaneWriter::WriteObject(TTolvanePersistent& object) {
    object.WriteTo(*this);
}

void TTolvaneWriter::Flush() {
    if (Position > 0) {
        const auto count = static_cast<std::size_t>(Position);
        Position = 0; // a failed flush must not hand the same bytes twice
        Stream.WriteAll(Buffer.get(), count);
    }
}

// ---- Reader ----------------------------------------------------------------------------------------------

TTolvaneReader::TTolvaneReader(TStream& stream, int bufferSize) : TTolvaneFiler(stream, bufferSize) {}

TTolvaneReader::~TTolvaneReader() {
    if (Limit > Position) {
        try {
            // Only the unconsumed rest of the last refill is stepped back over. FillBuffer zeroes
            // both counters at the end of the stream, so nothing is sought then.
            Stream.Seek(-static_cast<std::int64_t>(Limit - Position));
        } catch (...) { // NOLINT(bugprone-empty-catch): a destructor cannot report
        }
    }
}

void TTolvaneReader::FillBuffer() {
    const std::size_t got = Stream.Read(Buffer.get(), static_cast<std::size_t>(BufferSize));
    // A read of 0 bytes is the end of the stream, so the requested value cannot be completed.
    if (got == 0) {
        Position = Limit = 0;
        throw EReadError();
    }
    Limit = static_cast<int>(got);
    Position = 0;
}

void TTolvaneReader::ReadBufferSlow(void* data, std::size_t count) {
    auto* bytes = static_cast<unsigned char*>(data);
    while (count > 0) {
        auto avail = static_cast<std::size_t>(Limit - Position);
        if (avail == 0) {
            FillBuffer();
            avail = static_cast<std::size_t>(Limit);
        }
        const std::size_t n = std::min(avail, count);
        std::memcpy(bytes, Buffer.get() + Position, n);
        Position += static_cast<int>(n);
        bytes += n;
        count -= n;
    }
}

std::int64_t TTolvaneReader::Remaining() const {
    const std::int64_t inStream = Stream.Remaining();
    // Buffered bytes not yet consumed count as well: with 100 bytes left in the stream, Limit 64
    // and Position 60, it returns 104.
    return inStream < 0 ? -1 : inStream + (Limit - Position);
}

void TTolvaneReader::ReadStringSlow(AnsiString& value) {
    const std::int32_t length = ReadInteger();
    if (length < 0) {
        throw EReadError();
    }
    const auto count = static_cast<std::size_t>(length);
    // A length that the rest of the stream cannot supply is refused before the text is resized, so
    // a damaged length fails without a large allocation.
    const std::int64_t remaining = Remaining();
    if (remaining >= 0) {
        if (static_cast<std::int64_t>(count) > remaining) {
            throw EReadError();
        }
        ReadBuffer(value.ResizeForOverwrite(count), count);
        return;
    }
    // A stream that cannot tell its size: grow with the bytes that actually arrive.
    std::string text;
    // The text grows at most 64 KiB ahead of the bytes that actually arrived, so a false length
    // ends in EReadError at the end of the stream, not in a huge allocation.
    constexpr std::size_t kChunk = 64 * 1024;
    while (text.size() < count) {
        const std::size_t n = std::min(kChunk, count - text.size());
        const std::size_t old = text.size();
        text.resize(old + n);
        ReadBuffer(text.data() + old, n);
    }
    value = text;
}

std::int32_t TTolvaneReader::ReadCount(std::size_t minimumItemSize) {
    const std::int32_t count = ReadInteger();
    const std::int64_t remaining = Remaining();
    // With 10 bytes remaining and items of at least 4 bytes, 10 / 4 gives 2, so a count of 3 is
    // refused. A minimum of 0 is treated as 1 to avoid dividing by zero.
    if (count > 0 && remaining >= 0 &&
        static_cast<std::int64_t>(count) >
            remaining / static_cast<std::int64_t>(std::max<std::size_t>(1, minimumItemSize))) {
        throw EReadError();
    }
    return count;
}

void TTolvaneReader::ReadObject(TTolvanePersistent& object) {
    object.ReadFrom(*this);
}
