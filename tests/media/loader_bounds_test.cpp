// Loads from archives whose directory claims more than the archive can hold:
// the loaders must refuse them before allocating what the directory claims.
// The whole program's allocations are watched, so this file is a program of
// its own.
#include "media/Loaders.h"
#include "tests/support/RawArchive.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

namespace {

// Requests above this are refused (and remembered), so that a loader that
// trusts a claimed size fails fast instead of taking the machine's memory.
constexpr std::size_t kRefusedAbove = std::size_t{64} << 20;
std::atomic<std::size_t> g_largestRequest{0};

void* Allocate(std::size_t size) {
    std::size_t seen = g_largestRequest.load();
    while (size > seen && !g_largestRequest.compare_exchange_weak(seen, size)) {
    }
    if (size > kRefusedAbove)
        throw std::bad_alloc();
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

class LoaderBoundsTest : public testing::Test {
protected:
    // An archive of one entry whose directory claims `claimed` unpacked bytes
    // for a stream of two bytes: 38 bytes in all.
    std::string WriteClaimingArchive(const std::string& entry, uint32_t claimed) {
        const std::string bytes =
            vlmtest::BuildRawArchive({{entry, claimed, vlmtest::Bytes({0x01, 'A'})}});
        EXPECT_EQ(bytes.size(), 38u);
        const std::string folder = m_data.Path().string() + "/";
        std::ofstream(folder + "Script.ARC", std::ios::binary) << bytes;
        return folder + "Script\\" + entry;
    }

    vlmtest::ScopedTestHome m_home;
    vlmtest::ScopedTempDir m_data;
};

TEST_F(LoaderBoundsTest, ClaimedSizeBeyondTheStreamIsRefusedBeforeAllocating) {
    for (const uint32_t claimed : {0xFFFFFFF0u, 100000000u, 19u}) {
        const std::string path = WriteClaimingArchive("HUGE.TXT", claimed);
        g_largestRequest = 0;
        std::string text = "old";
        EXPECT_FALSE(LoadTextFile(path, text)) << claimed;
        EXPECT_TRUE(text.empty());
        EXPECT_LT(g_largestRequest.load(), std::size_t{1} << 20) << claimed;

        g_largestRequest = 0;
        CBitmap bitmap;
        EXPECT_FALSE(LoadBitmapEntry(path, &bitmap)) << claimed;
        EXPECT_LT(g_largestRequest.load(), std::size_t{1} << 20) << claimed;

        g_largestRequest = 0;
        EXPECT_EQ(ExtractToTempFile(path), "") << claimed;
        EXPECT_LT(g_largestRequest.load(), std::size_t{1} << 20) << claimed;
    }
}

TEST_F(LoaderBoundsTest, AnEntryThatFitsItsStreamStillLoads) {
    // A literal flag byte and one literal: one byte of text.
    const std::string path = WriteClaimingArchive("ONE.TXT", 1);
    std::string text;
    EXPECT_TRUE(LoadTextFile(path, text));
    EXPECT_EQ(text, "A");
}

} // namespace
