// Crafted archives under a memory watch: each load runs in a child process of
// its own, whose peak resident memory is compared with what it was before the
// load. An archive may claim gigabytes; what a load costs must follow what its
// kind of data can need and what the stream really gives.
#include "media/Loaders.h"
#include "media/Lzss.h"
#include "tests/support/BmpBuilder.h"
#include "tests/support/RawArchive.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;

// A value of /proc/self/status in bytes ("VmRSS", "VmHWM"); 0 if missing.
uint64_t StatusBytes(const std::string& key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key + ":", 0) == 0)
            return std::stoull(line.substr(key.size() + 1)) * 1024;
    }
    return 0;
}

struct Cost {
    bool ran = false;    // the child reported back
    bool loaded = false; // what the load returned
    uint64_t growth = 0; // peak resident bytes above those before the load
};

// Runs load in a child process and measures how far its resident memory
// rose above where it stood when the load began.
Cost MeasureInChild(const std::function<bool()>& load) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        // Writing 5 resets the peak to the present resident size.
        const int clear = ::open("/proc/self/clear_refs", O_WRONLY);
        const bool reset = clear >= 0 && ::write(clear, "5", 1) == 1;
        const uint64_t before = StatusBytes("VmRSS");
        Cost cost;
        cost.loaded = load();
        const uint64_t peak = StatusBytes("VmHWM");
        cost.ran = reset && before > 0 && peak >= before;
        cost.growth = peak - before;
        (void)!::write(pipeFds[1], &cost, sizeof cost);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    Cost cost;
    const bool got = ::read(pipeFds[0], &cost, sizeof cost) == sizeof cost;
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return got ? cost : Cost{};
}

// Writes an archive of one entry at offset 36 (right after its directory),
// its stream followed by holes up to fileSize bytes, so that a large archive
// takes little disk.
void WriteSparseArchive(const std::string& path, const std::string& entry, uint32_t unpacked,
                        const std::string& stream, uint64_t fileSize, uint32_t packed,
                        uint32_t offset = 36) {
    std::string bytes = vlmtest::BuildRawArchive({{entry, unpacked, stream, packed, offset}});
    std::ofstream(path, std::ios::binary) << bytes;
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(fileSize)), 0);
}

// An archive holding one picture, packed.
void WritePictureArchive(const std::string& path, const std::string& entry,
                         const std::string& bmp) {
    const std::vector<uint8_t> packed =
        lzss::Encode(reinterpret_cast<const uint8_t*>(bmp.data()), bmp.size(), 0);
    const std::string stream(packed.begin(), packed.end());
    std::ofstream(path, std::ios::binary)
        << vlmtest::BuildRawArchive({{entry, static_cast<uint32_t>(bmp.size()), stream}});
}

// A 1-bit picture of side x side pixels (side a multiple of 32), all of
// colour 0.
std::string BlankOneBitPicture(int side) {
    std::string bmp = vlmtest::MakeBmp(32, 1, 1, {0x000000, 0xFFFFFF}, [](int, int) { return 0u; });
    const size_t pixels = static_cast<size_t>(side) / 8 * side;
    bmp.resize(bmp.size() - 4 + pixels, '\0');
    vlmtest::Put32(bmp, 2, static_cast<uint32_t>(bmp.size()));
    vlmtest::Put32(bmp, 18, static_cast<uint32_t>(side));
    vlmtest::Put32(bmp, 22, static_cast<uint32_t>(side));
    vlmtest::Put32(bmp, 34, static_cast<uint32_t>(pixels));
    return bmp;
}

bool LoadText(const std::string& path) {
    std::string text;
    return LoadTextFile(path, text) && !text.empty();
}

// A picture load and its 24-bit conversion, as the panels paint it.
bool LoadAndConvertPicture(const std::string& path) {
    CBitmap bitmap;
    if (!LoadBitmapEntry(path, &bitmap))
        return false;
    return bitmap.ConvertToImage().IsOk();
}

bool ExtractSound(const std::string& path) {
    const std::string copy = ExtractToTempFile(path);
    if (copy.empty())
        return false;
    DeleteTempFile(copy);
    return true;
}

class LoaderMemoryTest : public testing::Test {
protected:
    std::string Folder() const { return m_data.Path().string() + "/"; }

    vlmtest::ScopedTestHome m_home;
    vlmtest::ScopedTempDir m_data;
};

// A load of any data file, with the conversion of a picture, may grow the
// process by this much at most: with what the program holds besides, no
// data file takes it past 300 MB.
constexpr uint64_t kLoadBudget = 150 * kMiB;

TEST_F(LoaderMemoryTest, CraftedArchivesCostNoMoreThanTheirKindCanNeed) {
    // A 240 MiB archive of holes whose one entry claims all of it as its
    // stream, and all that the zeros decode to (24 bytes per 17).
    constexpr uint64_t kSparse = 240 * kMiB;
    constexpr auto kSparseStream = static_cast<uint32_t>(kSparse - 36);
    constexpr auto kZerosDecodeTo = static_cast<uint32_t>(kSparseStream / 17 * 24);
    for (const char* archive : {"Bmp", "Script"}) {
        WriteSparseArchive(Folder() + archive + ".ARC", "HUGE.BMP", kZerosDecodeTo, "", kSparse,
                           kSparseStream);
    }
    // An entry claiming the whole 32 MiB file as its stream, to be unpacked
    // nine times over.
    constexpr uint64_t kWhole = 32 * kMiB;
    WriteSparseArchive(Folder() + "Sound.ARC", "NINE.ogg", static_cast<uint32_t>(9 * kWhole), "",
                       kWhole, static_cast<uint32_t>(kWhole), 0);
    // A valid 1-bit parts sheet of 16384 x 16384 pixels: 32 MiB of pixels in
    // some 4 MB of stream, 768 MiB once converted to 24 bits.
    WritePictureArchive(Folder() + "Big.ARC", "SHEET.BMP", BlankOneBitPicture(16384));

    struct Case {
        const char* what;
        std::function<bool()> load;
    };
    const std::vector<Case> cases = {
        {"sparse picture archive",
         [&] { return LoadAndConvertPicture(Folder() + "Bmp\\HUGE.BMP"); }},
        {"sparse script archive", [&] { return LoadText(Folder() + "Script\\HUGE.BMP"); }},
        {"nine times the file as text", [&] { return LoadText(Folder() + "Sound\\NINE.ogg"); }},
        {"nine times the file as picture",
         [&] { return LoadAndConvertPicture(Folder() + "Sound\\NINE.ogg"); }},
        {"nine times the file as sound",
         [&] { return ExtractSound(Folder() + "Sound\\NINE.ogg"); }},
        {"16384 x 16384 sheet", [&] { return LoadAndConvertPicture(Folder() + "Big\\SHEET.BMP"); }},
    };
    for (const Case& c : cases) {
        const Cost cost = MeasureInChild(c.load);
        ASSERT_TRUE(cost.ran) << c.what;
        EXPECT_FALSE(cost.loaded) << c.what;
        EXPECT_LT(cost.growth, kLoadBudget) << c.what << ": " << cost.growth / kMiB << " MiB";
    }
}

TEST_F(LoaderMemoryTest, TheLargestPictureAcceptedLoadsWithinTheBudget) {
    WritePictureArchive(Folder() + "Bmp.ARC", "WIDE.BMP", BlankOneBitPicture(kDibMaxSide));
    const Cost cost =
        MeasureInChild([&] { return LoadAndConvertPicture(Folder() + "Bmp\\WIDE.BMP"); });
    ASSERT_TRUE(cost.ran);
    EXPECT_TRUE(cost.loaded);
    EXPECT_LT(cost.growth, kLoadBudget) << cost.growth / kMiB << " MiB";
}

TEST_F(LoaderMemoryTest, AClaimTheStreamDoesNotBackCostsLittle) {
    // A sound entry claiming 32 MiB, what sounds may claim, whose stream is
    // the shortest that could give that many (a ninth) and all literals, so
    // that it gives less than 4 MiB: the load fails, having taken memory
    // only for its stream and the bytes it gave.
    const auto claim = static_cast<uint32_t>(kMaxSoundEntryBytes);
    const std::string literals(claim / 9 + 1, '\xFF');
    std::ofstream(Folder() + "Sound.ARC", std::ios::binary)
        << vlmtest::BuildRawArchive({{"SHORT.ogg", claim, literals}});
    const Cost cost = MeasureInChild([&] { return ExtractSound(Folder() + "Sound\\SHORT.ogg"); });
    ASSERT_TRUE(cost.ran);
    EXPECT_FALSE(cost.loaded);
    EXPECT_LT(cost.growth, 24 * kMiB) << cost.growth / kMiB << " MiB";
}

} // namespace
