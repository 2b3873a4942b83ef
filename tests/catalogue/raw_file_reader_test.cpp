#include "catalogue/raw_file_reader.h"
#include "framework/file.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 13 + i / 251) & 0xFF);
    return bytes;
}

// Records every request; the first request of the whole count fails as the system would.
class PieceRecorder : public CRawFileReader {
public:
    struct Request {
        std::size_t offset;   // from the start of the caller's buffer
        std::uint32_t count;
        long delivered;
    };
    const char* base = nullptr;
    std::vector<Request> requests;
    int failRequest = 0;   // the request number (0 = first) that fails
    int failAlso = -1;     // and one more, to fail a piece

protected:
    long ReadRequest(void* buffer, std::uint32_t count) override
    {
        int number = static_cast<int>(requests.size());
        long delivered = (number == failRequest || number == failAlso) ? -1 : CRawFileReader::ReadRequest(buffer, count);
        requests.push_back({ static_cast<std::size_t>(static_cast<const char*>(buffer) - base), count, delivered });
        return delivered;
    }
};

class ForeignLock {
public:
    ForeignLock(const std::string& path, int how) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC))
    {
        EXPECT_GE(m_fd, 0);
        EXPECT_EQ(::flock(m_fd, how | LOCK_NB), 0);
    }
    ~ForeignLock() { ::close(m_fd); }

private:
    int m_fd;
};

} // namespace

TEST(RawFileReaderTest, OpenReadTakesExistingFilesThatNobodyHoldsExclusively)
{
    TempWorkDir dir;
    WriteFileBytes("a.qnt", Pattern(500));
    fs::create_directory("b.qnt");
    CRawFileReader reader;

    EXPECT_FALSE(reader.OpenRead("missing.qnt"));
    EXPECT_FALSE(fs::exists("missing.qnt"));
    EXPECT_FALSE(reader.OpenRead("b.qnt"));   // a folder is no chart
    EXPECT_FALSE(reader.IsOpen());
    {
        ForeignLock writer("a.qnt", LOCK_EX);
        EXPECT_FALSE(reader.OpenRead("a.qnt"));
    }
    {
        ForeignLock otherReader("a.qnt", LOCK_SH);   // others may read meanwhile
        EXPECT_TRUE(reader.OpenRead("a.qnt"));
    }
    // While we read, nobody may take the file for themselves.
    EXPECT_THROW(CFile("a.qnt", CFile::Mode::CreateWrite), FileError);
    EXPECT_EQ(fs::file_size("a.qnt"), 500u);
    CRawFileReader second;
    EXPECT_TRUE(second.OpenRead("a.qnt"));
    EXPECT_FALSE(second.Open("a.qnt", CRawFileReader::GenericRead, CRawFileReader::ShareNone, CRawFileReader::OpenExisting));

    reader.Close();
    second.Close();
    CFile again("a.qnt", CFile::Mode::Read);   // closed readers hold nothing
}

TEST(RawFileReaderTest, ReadDeliversWhatTheFileHolds)
{
    TempWorkDir dir;
    const std::string bytes = Pattern(500);
    WriteFileBytes("a.qnt", bytes);
    CRawFileReader reader;
    ASSERT_TRUE(reader.OpenRead("a.qnt"));
    std::string buffer(300, '\0');
    EXPECT_EQ(reader.Read(buffer.data(), 300), 300u);
    EXPECT_EQ(buffer, bytes.substr(0, 300));
    EXPECT_EQ(reader.Read(buffer.data(), 300), 200u);   // the file ends first
    EXPECT_EQ(buffer.substr(0, 200), bytes.substr(300));
    EXPECT_EQ(reader.Read(buffer.data(), 300), 0u);

    ASSERT_TRUE(reader.OpenRead("a.qnt"));   // reopening starts at the beginning again
    EXPECT_EQ(reader.Read(buffer.data(), 10), 10u);
    EXPECT_EQ(buffer.substr(0, 10), bytes.substr(0, 10));

    CRawFileReader closed;
    EXPECT_EQ(closed.Read(buffer.data(), 10), 0u);
}

TEST(RawFileReaderTest, AFailedLargeRequestIsReadAgainInPieces)
{
    TempWorkDir dir;
    constexpr std::uint32_t kPiece = CRawFileReader::kPieceSize;
    const std::uint32_t count = 2 * kPiece + 100;
    const std::string bytes = Pattern(count);
    WriteFileBytes("big.qnt", bytes);

    PieceRecorder reader;
    ASSERT_TRUE(reader.OpenRead("big.qnt"));
    std::string buffer(count, '\0');
    reader.base = buffer.data();
    EXPECT_EQ(reader.Read(buffer.data(), count), count);
    ASSERT_EQ(reader.requests.size(), 4u);
    EXPECT_EQ(reader.requests[0].count, count);   // the whole request, which fails
    const std::pair<std::size_t, std::uint32_t> pieces[] = { { 0, kPiece }, { kPiece, kPiece }, { 2 * kPiece, 100 } };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(reader.requests[i + 1].offset, pieces[i].first);
        EXPECT_EQ(reader.requests[i + 1].count, pieces[i].second);
    }
    EXPECT_EQ(buffer, bytes);
}

TEST(RawFileReaderTest, PiecesMoveOnByAWholePieceAndTheirSumIsReturned)
{
    TempWorkDir dir;
    constexpr std::uint32_t kPiece = CRawFileReader::kPieceSize;
    // The file ends inside the second piece; the third piece still goes to its own place and finds nothing.
    const std::string bytes = Pattern(kPiece + 1000);
    WriteFileBytes("short.qnt", bytes);
    PieceRecorder reader;
    ASSERT_TRUE(reader.OpenRead("short.qnt"));
    std::string buffer(3 * kPiece, '\0');
    reader.base = buffer.data();
    EXPECT_EQ(reader.Read(buffer.data(), 3 * kPiece), kPiece + 1000);
    ASSERT_EQ(reader.requests.size(), 4u);
    EXPECT_EQ(reader.requests[2].delivered, 1000);
    EXPECT_EQ(reader.requests[3].offset, 2 * std::size_t { kPiece });
    EXPECT_EQ(reader.requests[3].count, kPiece);
    EXPECT_EQ(reader.requests[3].delivered, 0);
    EXPECT_EQ(buffer.substr(0, bytes.size()), bytes);
}

TEST(RawFileReaderTest, AFailedPieceOrSmallRequestDeliversNothing)
{
    TempWorkDir dir;
    WriteFileBytes("a.qnt", Pattern(3 * CRawFileReader::kPieceSize));
    std::string buffer(3 * CRawFileReader::kPieceSize, '\0');

    PieceRecorder small;
    ASSERT_TRUE(small.OpenRead("a.qnt"));
    small.base = buffer.data();
    EXPECT_EQ(small.Read(buffer.data(), CRawFileReader::kPieceSize), 0u);
    EXPECT_EQ(small.requests.size(), 1u);   // no pieces for a request that a piece could hold

    PieceRecorder large;
    ASSERT_TRUE(large.OpenRead("a.qnt"));
    large.base = buffer.data();
    large.failAlso = 2;   // the second piece fails
    EXPECT_EQ(large.Read(buffer.data(), 3 * CRawFileReader::kPieceSize), 0u);
    EXPECT_EQ(large.requests.size(), 3u);   // no request after the failed piece
}
