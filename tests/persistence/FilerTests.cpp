/*
 * Tests TTolvaneWriter and TTolvaneReader, which move typed values between a stream and a buffer
 * of a given size. Values are little-endian memory images, booleans keep their raw byte, and
 * strings are a 4-byte length followed by the bytes unconverted. The writer hands its buffer to
 * the stream only when the next value needs room, on Flush and on destruction. The reader refills
 * across short reads and, when destroyed, seeks the stream back behind the last byte it consumed.
 * It refuses lengths or counts the rest of the stream cannot hold before allocating for them.
 */
#include "TestStreams.h"
#include "common/AllocationProbe.h"
#include "common/ByteImage.h"

#include "persistence/TolvaneFiler.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The writer lives in an inner scope, so its destructor hands the last buffered bytes to the
// stream before they are taken.
std::vector<unsigned char> Written(int bufferSize, const std::function<void(TTolvaneWriter&)>& write) {
    TMemoryStream stream;
    {
        TTolvaneWriter writer(stream, bufferSize);
        write(writer);
    }
    return stream.Bytes();
}

struct PrimitiveCase {
    const char* Name;
    std::function<void(TTolvaneWriter&)> Write;
    std::vector<unsigned char> Expected;
};

// Lowest byte first: -2 becomes FE FF FF FF, and 0x01020304 becomes 04 03 02 01.
TEST(Writer, PrimitivesAreLittleEndianMemoryImages) {
    const PrimitiveCase cases[] = {
        {"integer -2", [](TTolvaneWriter& w) { w.WriteInteger(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"integer 0x01020304", [](TTolvaneWriter& w) { w.WriteInteger(0x01020304); }, {4, 3, 2, 1}},
        {"single -1.0", [](TTolvaneWriter& w) { w.WriteSingle(-1.0F); }, {0x00, 0x00, 0x80, 0xBF}},
        {"double -700000.0 (no date)",
         [](TTolvaneWriter& w) { w.WriteDouble(-700000.0); },
         {0x00, 0x00, 0x00, 0x00, 0xC0, 0x5C, 0x25, 0xC1}},
        {"boolean true", [](TTolvaneWriter& w) { w.WriteBoolean(true); }, {0x01}},
        {"boolean byte 02 kept", [](TTolvaneWriter& w) { w.WriteBoolean(ByteBool::FromRaw(2)); }, {0x02}},
        {"empty string", [](TTolvaneWriter& w) { w.WriteString(""); }, {0, 0, 0, 0}},
        {"string without conversion",
         [](TTolvaneWriter& w) {
             // The literal is split so that "b" stays its own character; written as one, \xC4b
             // would be read as a single hex escape.
             w.WriteString("\xC4"
                           "b\x80");
         },
         {3, 0, 0, 0, 0xC4, 'b', 0x80}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Hex(Written(1024, c.Write)), Hex(c.Expected)) << c.Name;
    }
}

// Trace with a 4-byte buffer. The first integer fills the buffer without a write, and the second
// flushes 4 first. The boolean finds that buffer full and flushes 4. Three bytes of -1 join it and
// a flush of 4 follows, leaving one byte for the destructor. In all, 13 bytes in writes of 4, 4, 4
// and 1.
TEST(Writer, FlushesLazilyAndSplitsValuesAtTheBufferEnd) {
    RecordingStream stream;
    {
        TTolvaneWriter writer(stream, 4);
        writer.WriteInteger(0x11223344); // exactly fills the buffer
        EXPECT_TRUE(stream.Writes.empty()) << "a full buffer waits for the next write";
        writer.WriteInteger(0x55667788); // straddles: flush, then the value lands in the fresh buffer
        EXPECT_EQ(stream.Writes, (std::vector<std::size_t>{4}));
        writer.WriteBoolean(true);
        EXPECT_EQ(stream.Writes, (std::vector<std::size_t>{4, 4}));
        writer.WriteInteger(-1); // three bytes fill the buffer, the fourth needs a flush first
        EXPECT_EQ(stream.Writes, (std::vector<std::size_t>{4, 4, 4}));
    }
    EXPECT_EQ(stream.Writes, (std::vector<std::size_t>{4, 4, 4, 1})) << "destruction hands over the rest";
    EXPECT_EQ(Hex(stream.Bytes()), Hex({0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55, 0x01, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(Writer, FlushReportsAStreamThatRefusesBytes) {
    RecordingStream stream(3);
    TTolvaneWriter writer(stream, 16);
    writer.WriteInteger(7);
    // The four buffered bytes go to a stream that refuses bytes, and Flush must report this as
    // EWriteError.
    EXPECT_THROW(writer.Flush(), EWriteError);
}

TEST(Reader, ReadsBackEveryPrimitiveAcrossRefillsAndShortReads) {
    ByteImage image;
    image.I32(-123456)
        .F32(2.5F)
        .F64(-700000.0)
        .Bool(2)
        .Str("Gr\xFC\xDF"
             "e")
        .Str("")
        .I32(42);
    // Pieces of 1, 3 and 1000 bytes meet buffers of 1, 5 and 1024, so values straddle both refills
    // and short reads.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{1000}}) {
        for (const int bufferSize : {1, 5, 1024}) {
            PieceStream stream(image.Data, piece);
            TTolvaneReader reader(stream, bufferSize);
            EXPECT_EQ(reader.ReadInteger(), -123456);
            EXPECT_EQ(reader.ReadSingle(), 2.5F);
            EXPECT_EQ(reader.ReadDouble(), -700000.0);
            const ByteBool flag = reader.ReadBoolean();
            EXPECT_TRUE(flag);
            // The boolean keeps its raw byte 2 and still counts as true.
            EXPECT_EQ(flag.Raw, 2);
            EXPECT_EQ(reader.ReadString(), "Gr\xFC\xDF"
                                           "e");
            EXPECT_EQ(reader.ReadString(), "");
            EXPECT_EQ(reader.ReadInteger(), 42) << "piece " << piece << ", buffer " << bufferSize;
        }
    }
}

TEST(Reader, LeavesTheStreamDirectlyBehindTheLastByteConsumed) {
    ByteImage image;
    image.I32(1).I32(2).I32(3);
    TMemoryStream stream(image.Data);
    {
        TTolvaneReader reader(stream, 1024);
        EXPECT_EQ(reader.ReadInteger(), 1);
        // A 1024-byte buffer draws all 12 bytes at the first refill, so the stream stands at its
        // end while the reader lives.
        EXPECT_EQ(stream.Position(), 12U) << "the refill took everything";
    }
    // Destruction seeks back over the 8 unconsumed bytes, to 4, just behind the one integer read.
    EXPECT_EQ(stream.Position(), 4U);
}

TEST(Reader, StreamEndingEarlyIsAReadError) {
    // The inputs are an empty stream, an integer with 3 of its 4 bytes, and a string whose length
    // 5 promises more than the 2 bytes that follow.
    const std::vector<std::vector<unsigned char>> truncated = {{}, {1, 0, 0}, {5, 0, 0, 0, 'a', 'b'}};
    for (const auto& bytes : truncated) {
        TMemoryStream stream(bytes);
        TTolvaneReader reader(stream, 1024);
        try {
            // Only the third input is longer than four bytes, so it alone is read as a string.
            if (bytes.size() > 4) {
                reader.ReadString();
            } else {
                reader.ReadInteger();
            }
            ADD_FAILURE() << "no error for " << Hex(bytes);
        } catch (const EReadError& error) {
            EXPECT_STREQ(error.what(), "Stream-Lesefehler");
        }
    }
}

TEST(Reader, RefusesImpossibleLengthsBeforeAllocating) {
    struct Case {
        const char* Name;
        std::int32_t Length;
        bool KnowsSize;
    };
    // The cases are a negative length, lengths beyond what follows, and the longest length from a
    // stream that cannot tell its size.
    const Case cases[] = {
        {"negative length", -5, true},
        {"longest length, short stream", 0x7FFFFFFF, true},
        {"one more than remains", 5, true},
        {"longest length, stream of unknown size", 0x7FFFFFFF, false},
    };
    for (const auto& c : cases) {
        ByteImage image;
        image.I32(c.Length).Raw("abcd", 4);
        // 1 << 20 is one piece larger than the whole image. The last argument says whether the
        // stream knows its size.
        PieceStream stream(image.Data, 1 << 20, c.KnowsSize);
        TTolvaneReader reader(stream, 1024);
        AllocationProbe probe;
        EXPECT_THROW(reader.ReadString(), EReadError) << c.Name;
        // No allocation of 256 KiB or more may occur, so the length read is never allocated as
        // given.
        EXPECT_LT(probe.Largest(), std::size_t{256 * 1024}) << c.Name;
    }
}

TEST(Reader, RefusesCountsTheRestCannotHold) {
    ByteImage image;
    // After the count, 12 bytes follow: exactly three items of four bytes.
    image.I32(3).I32(0).I32(0).I32(0); // three items of four bytes each fit exactly
    {
        TMemoryStream stream(image.Data);
        TTolvaneReader reader(stream, 1024);
        EXPECT_EQ(reader.ReadCount(4), 3);
    }
    // With one byte gone only 11 remain, too few for three items, so the same count is refused.
    image.Data.pop_back();
    TMemoryStream stream(image.Data);
    TTolvaneReader reader(stream, 1024);
    EXPECT_THROW(reader.ReadCount(4), EReadError);
}

// Bit patterns including NaNs with payloads must pass through reader and writer unchanged, byte
// for byte.
TEST(Reader, FloatsKeepTheirExactBitsIncludingNaNPayloads) {
    const std::uint32_t singles[] = {0x7FC00000, 0x7F800001 /* signalling */, 0xFFFFFFFF, 0x80000000};
    const std::uint64_t doubles[] = {0x7FF8000000000000ULL, 0x7FF0000000000001ULL, 0xFFF0DEADBEEF0001ULL};
    ByteImage image;
    for (const auto bits : singles) {
        image.F32Bits(bits);
    }
    for (const auto bits : doubles) {
        image.F64Bits(bits);
    }
    TMemoryStream in(image.Data);
    TTolvaneReader reader(in, 1024);
    TMemoryStream out;
    {
        TTolvaneWriter writer(out, 1024);
        for (std::size_t i = 0; i < std::size(singles); ++i) {
            writer.WriteSingle(reader.ReadSingle());
        }
        for (std::size_t i = 0; i < std::size(doubles); ++i) {
            writer.WriteDouble(reader.ReadDouble());
        }
    }
    EXPECT_EQ(Hex(out.Bytes()), Hex(image.Data));
}

} // namespace
