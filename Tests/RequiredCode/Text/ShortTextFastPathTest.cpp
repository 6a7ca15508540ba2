// The quick answers of short texts against the plain ones, on random cases: comparison without
// case by blocks, lengths known without measuring, and searches over the known length.
#include "JString.h"
#include "StringParse.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

namespace {

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

int PlainLower(int c)
{
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// The byte-by-byte comparison the blocks must agree with, to the value.
int PlainCompareNoCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        const int ca = PlainLower((unsigned char)*a), cb = PlainLower((unsigned char)*b);
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

// Random bytes that stress the case fold: letters of both cases, the bytes beside them
// ('@', '[', '`', '{'), high bytes and their neighbours of the fold's signed bias.
std::string RandomText(std::mt19937& random, size_t length)
{
    static const char kSpecial[] = "@[`{AZaz\x7F\x80\xC1\xDA\xE1\xFA\xFF/._-09";
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        const uint32_t pick = random() % 4;
        char c;
        if (pick == 0)
            c = kSpecial[random() % (sizeof kSpecial - 1)];
        else if (pick == 1)
            c = char(1 + random() % 255);
        else
            c = char((random() % 2 ? 'a' : 'A') + random() % 26);
        text += c;
    }
    return text;
}

// Two texts that agree without case for a random stretch, then differ, end or run on.
void RandomPair(std::mt19937& random, std::string& a, std::string& b)
{
    static const size_t kLengths[] = {0, 1, 7, 15, 16, 17, 31, 32, 33, 43, 63, 64, 65, 100, 1000};
    const size_t length = random() % 3 ? kLengths[random() % 15] : random() % 1100;
    a = RandomText(random, length);
    b = a;
    for (char& c : b)
        if (random() % 2 && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            c ^= 0x20;
    switch (random() % 4) {
    case 0: break;                                                        // equal but for case
    case 1: if (length) b[random() % length] = char(1 + random() % 255); break;  // one byte differs
    case 2: b += RandomText(random, 1 + random() % 40); break;             // b runs on
    case 3: if (length) b.resize(random() % length); break;               // b ends early
    }
}

TEST(ShortTextFastPath, CompareNoCaseMatchesTheByteWalkAtAnyAlignment)
{
    std::mt19937 random(64);
    std::vector<char> area(8192 + 64);
    for (int round = 0; round < 6000; ++round) {
        std::string a, b;
        RandomPair(random, a, b);
        // Every offset within a block, so the difference falls anywhere in the mask.
        char* x = area.data() + random() % 32;
        char* y = area.data() + 4096 + random() % 32;
        memcpy(x, a.c_str(), a.size() + 1);
        memcpy(y, b.c_str(), b.size() + 1);
        ASSERT_EQ(PlainCompareNoCase(x, y), CompareNoCase(x, y)) << round;
        ASSERT_EQ(PlainCompareNoCase(y, x), CompareNoCase(y, x)) << round;
        // The string class, including the narrow-against-text form.
        const CJString sa(a.c_str()), sb(b.c_str());
        ASSERT_EQ(Sign(PlainCompareNoCase(x, y)), Sign(sa.CompareNoCase(sb))) << round;
        ASSERT_EQ(Sign(PlainCompareNoCase(x, y)), Sign(sa.CompareNoCase(y))) << round;
    }
}

// Two readable pages followed by one that cannot be read: a text whose terminator is the last
// readable byte must be compared without any read reaching the third page.
class CGuardedPages
{
public:
    CGuardedPages()
    {
        m_Page = size_t(sysconf(_SC_PAGESIZE));
        void* area = mmap(nullptr, 3 * m_Page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        m_Area = area == MAP_FAILED ? nullptr : static_cast<char*>(area);
        if (m_Area)
            mprotect(m_Area + 2 * m_Page, m_Page, PROT_NONE);
    }
    ~CGuardedPages()
    {
        if (m_Area)
            munmap(m_Area, 3 * m_Page);
    }
    // Puts the text so that its terminator is the last readable byte of the given page.
    char* AtEndOfPage(int page, const std::string& text)
    {
        char* at = m_Area + (page + 1) * m_Page - text.size() - 1;
        memcpy(at, text.c_str(), text.size() + 1);
        return at;
    }

    char*  m_Area;
    size_t m_Page;
};

TEST(ShortTextFastPath, CompareNoCaseNeverReadsIntoAnUnmappedPage)
{
    CGuardedPages pages;
    ASSERT_NE(nullptr, pages.m_Area);
    std::mt19937 random(4096);
    for (size_t length = 0; length < 200; ++length) {
        const std::string a = RandomText(random, length);
        std::string upper = a;
        for (char& c : upper)
            if (c >= 'a' && c <= 'z')
                c ^= 0x20;
        // Both texts end at the guard; then one ends there and the other lies elsewhere.
        const char* x = pages.AtEndOfPage(1, a);
        const char* y = pages.AtEndOfPage(0, upper);
        EXPECT_EQ(0, CompareNoCase(x, y)) << length;
        EXPECT_EQ(0, CompareNoCase(y, x)) << length;
        const std::string longer = upper + "Q";
        const std::string local = longer;
        EXPECT_EQ(PlainCompareNoCase(x, local.c_str()), CompareNoCase(x, local.c_str())) << length;
        EXPECT_EQ(PlainCompareNoCase(local.c_str(), x), CompareNoCase(local.c_str(), x)) << length;
    }
}

// The plain length of a string's text: up to its first terminator, in characters.
unsigned int MeasuredLength(const CJString& s)
{
    if (!s.IsWide())
        return (unsigned int)strlen(s.GetText());
    unsigned int length = 0;
    while (s.GetWideText()[length])
        ++length;
    return length;
}

// Random edits of either width: after each, the length the string answers is the length of
// its text, whether it was known without measuring or not.
TEST(ShortTextFastPath, LengthStaysTrueThroughEveryKindOfEdit)
{
    std::mt19937 random(1000);
    CJString s;
    for (int step = 0; step < 20000; ++step) {
        const std::string text = RandomText(random, random() % 70);
        const unsigned int length = s.GetLength();
        const unsigned int at = length ? unsigned(random() % (length + 1)) : 0;
        CJString other;
        switch (random() % 16) {
        case 0: s = CJString(text.c_str()); break;
        case 1: s = CJString(text.c_str(), unsigned(random() % 80)); break;  // zero-filled past the text
        case 2: s.Assign(text.c_str(), unsigned(random() % 80)); break;
        case 3: s = s.Mid(at); break;
        case 4: s = s.Mid(at, unsigned(random() % 20)); break;
        case 5: s = s.Right(unsigned(random() % 20)); break;
        case 6: if (at < s.GetStringBuffer()->GetCharCapacity()) s.SetAt(at, 0); break;  // ends early
        case 7: s.Append(text.c_str()); break;
        case 8: s += char('a' + random() % 26); break;
        case 9: s.MakeUpper(); break;
        case 10: s.ReplaceChar(uint16_t(text.empty() ? 'a' : (unsigned char)text[0]), 0); break;
        case 11: s.Delete(at, unsigned(random() % 5)); break;
        case 12: s.Insert(at, CJString(text.c_str())); break;
        case 13: s.MakeWide(); s.SetAt(s.GetLength(), 0); break;
        case 14: s.AppendRepeated(uint16_t(0x100 + random() % 0x200), unsigned(random() % 4)); break;
        case 15: {
            char* buffer = s.GetBuffer(unsigned(length + 8));
            if (!s.IsWide()) {
                buffer[random() % (length + 8)] = 0;
                s.ReleaseBuffer();
            } else {
                s.ReleaseBuffer(int(length));
            }
            break;
        }
        }
        other = s;   // a shared buffer answers the same
        ASSERT_EQ(MeasuredLength(s), s.GetLength()) << step;
        ASSERT_EQ(s.GetLength(), other.GetLength()) << step;
        if (s.GetLength() > 300)
            s = s.Mid(0, 50);
    }
}

// Find of a character, either way and from every start, against a plain walk over the
// characters, on 8-bit and 16-bit texts and with characters above 127.
TEST(ShortTextFastPath, FindMatchesAPlainWalk)
{
    std::mt19937 random(43);
    for (int round = 0; round < 400; ++round) {
        const std::string text = RandomText(random, random() % 3 ? 43 : random() % 1100);
        CJString s(text.c_str());
        if (round % 3 == 0)
            s.AppendRepeated(uint16_t(0x2000 + random() % 3), 1 + random() % 3);   // 16-bit now
        const unsigned int length = s.GetLength();
        for (int probe = 0; probe < 8; ++probe) {
            uint16_t wanted = length && probe < 6 ? s.GetAt(unsigned(random() % length)) : uint16_t(random() % 300);
            if (probe == 7)
                wanted = uint16_t(0x2000 + random() % 3);
            for (unsigned int start : {0u, length / 2, length ? length - 1 : 0u, length, length + 5}) {
                int forward = -1, backward = -1;
                for (unsigned int i = start; i < length && forward < 0; ++i)
                    if (s.GetAt(i) == wanted)
                        forward = int(i);
                if (start < length)
                    for (unsigned int i = start + 1; i-- > 0 && backward < 0;)
                        if (s.GetAt(i) == wanted)
                            backward = int(i);
                ASSERT_EQ(forward, s.Find(wanted, start, true)) << round << " " << start;
                ASSERT_EQ(backward, s.Find(wanted, start, false)) << round << " " << start;
            }
        }
    }
}

} // namespace
