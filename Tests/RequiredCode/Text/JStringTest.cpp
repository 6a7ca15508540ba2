// Storage, sharing, width, access, buffer control and comparison of CJString.
#include "JString.h"
#include "MemoryPool.h"

#include "SanitizerSupport.h"

#include <gtest/gtest.h>

#include <string.h>

#include <thread>
#include <vector>

namespace {

uint32_t RefCount(const CJString& s)
{
    return s.GetStringBuffer()->GetRefCount();
}

// Other live strings may hold blocks of the same pool, so callers compare this count with one
// taken earlier and never with a fixed number.
uint32_t PoolInUse(uint32_t index)
{
    return GetMemoryPoolArray()->GetPool(index)->GetElementsInUse();
}

// The characters of a string as 16-bit values, whatever its width.
std::vector<uint16_t> Chars(const CJString& s)
{
    // Reads through GetLength and GetAt, so 8-bit and 16-bit strings can be checked against the
    // same list of values.
    std::vector<uint16_t> chars;
    for (unsigned int i = 0; i < s.GetLength(); ++i)
        chars.push_back(s.GetAt(i));
    return chars;
}

// Reduces a comparison result to -1, 0 or 1: for -7 it is 0 - 1 = -1. The tables then depend on
// the sign alone, not on the size of the difference.
int Sign(int value)
{
    return (value > 0) - (value < 0);
}

} // namespace

// ---- sharing and copy on write -------------------------------------------------------------

TEST(JStringSharing, CopiesShareOneBufferAndAppendGivesAnExactNewBuffer)
{
    CJString a("abc");
    CJString b(a);
    EXPECT_EQ(a.GetStringBuffer(), b.GetStringBuffer());
    EXPECT_EQ(2u, RefCount(a));

    // The buffer has two owners here, so the append has to build a new one for b: 3 + 1 = 4
    // characters of capacity, and each string is left as the sole owner of its buffer.
    b.Append("d");
    EXPECT_NE(a.GetStringBuffer(), b.GetStringBuffer());
    EXPECT_STREQ("abc", a.GetText());
    EXPECT_STREQ("abcd", b.GetText());
    EXPECT_EQ(1u, RefCount(a));
    EXPECT_EQ(1u, RefCount(b));
    EXPECT_EQ(4u, b.GetStringBuffer()->GetCharCapacity()); // growth is exact
}

TEST(JStringSharing, EmptyStringsShareTheEmptyBufferAndCountInIt)
{
    // Other empty strings may be alive in the process, so the count is compared with this starting
    // value. The inner block destroys its three strings before the last check.
    const uint32_t before = CJString::GetEmptyBuffer()->GetRefCount();
    {
        CJString a;
        // The cast picks the 8-bit constructor; a bare nullptr would fit the 16-bit pointer as
        // well.
        CJString b((const char*)nullptr);
        CJString c("");
        EXPECT_EQ(CJString::GetEmptyBuffer(), a.GetStringBuffer());
        EXPECT_EQ(CJString::GetEmptyBuffer(), b.GetStringBuffer());
        EXPECT_EQ(CJString::GetEmptyBuffer(), c.GetStringBuffer());
        EXPECT_EQ(before + 3, CJString::GetEmptyBuffer()->GetRefCount());
        EXPECT_TRUE(a.IsEmpty());
        EXPECT_EQ(0u, a.GetLength());
        EXPECT_EQ(0, a.GetAt(7)); // 0 for an empty string, whatever the index
    }
    EXPECT_EQ(before, CJString::GetEmptyBuffer()->GetRefCount());
}

TEST(JStringSharing, AssignmentSharesAndReleasesTheOldBuffer)
{
    CJString a("first"), b("second");
    // Kept for its address only: a was the sole owner, so the buffer is released by the assignment
    // and must not be read afterwards.
    const CJStringBuffer* old = a.GetStringBuffer();
    a = b;
    EXPECT_EQ(b.GetStringBuffer(), a.GetStringBuffer());
    EXPECT_NE(old, a.GetStringBuffer());
    EXPECT_EQ(2u, RefCount(b));
    CJString& same = a;
    a = same; // self-assignment changes nothing
    EXPECT_EQ(2u, RefCount(b));
    EXPECT_STREQ("second", a.GetText());
}

TEST(JStringSharing, MovingTakesTheBufferAndLeavesAnEmptyString)
{
    CJString a("moved");
    const CJStringBuffer* buffer = a.GetStringBuffer();
    // The reference is handed over and not added to, which is why the count stays 1 and a falls
    // back to the empty text.
    CJString b(static_cast<CJString&&>(a));
    EXPECT_EQ(buffer, b.GetStringBuffer());
    EXPECT_EQ(1u, RefCount(b));
    EXPECT_TRUE(a.IsEmpty());
    a = static_cast<CJString&&>(b);
    EXPECT_EQ(buffer, a.GetStringBuffer());
    EXPECT_TRUE(b.IsEmpty());
}

TEST(JStringSharing, BuffersComeFromThePoolOfTheirExactSize)
{
    SKIP_WHEN_BLOCKS_ARE_SEPARATE();
    // 3 8-bit characters: 12 header bytes + 3 + 1 = 16 bytes, pool 4.
    const uint32_t pool4 = PoolInUse(4), pool5 = PoolInUse(5);
    {
        // The pool counts are taken before this string exists, and the strings die with the block,
        // so both pools must return to their starting counts.
        CJString narrow("abc");
        EXPECT_EQ(pool4 + 1, PoolInUse(4));
        // 3 16-bit characters: capacity 7, 12 + 7 + 1 = 20 bytes, pool 5.
        const uint16_t wide[] = {'x', 'y', 'z', 0};
        CJString w(wide);
        // m_Capacity counts bytes and leaves out the last one: 3 x 2 + 1 = 7. The extra byte and
        // the uncounted one together form the 16-bit terminator.
        EXPECT_EQ(7u, w.GetStringBuffer()->m_Capacity);
        EXPECT_EQ(pool5 + 1, PoolInUse(5));
    }
    EXPECT_EQ(pool4, PoolInUse(4));
    EXPECT_EQ(pool5, PoolInUse(5));
}

TEST(JStringSharing, CopiesOnOtherThreadsKeepTheCountExact)
{
    // Four threads make and drop 20000 copies each. One lost increment or decrement among them
    // would leave the final count off 1 or free the buffer early.
    CJString shared("shared between threads");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&shared]() {
            for (int i = 0; i < 20000; ++i) {
                CJString copy(shared);
                // Makes the threads contend for the shared empty buffer's count as well.
                CJString empty;
                (void)copy.GetLength();
            }
        });
    // The threads hold a reference to the local string, so they must all have ended before its
    // count is read and before it goes out of scope.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(1u, RefCount(shared));
}

// ---- width ---------------------------------------------------------------------------------

TEST(JStringWidth, SetAtAboveTwoFiftyFiveWidensOnlyTheChangedCopy)
{
    CJString a("abc");
    CJString b(a);
    // 500 does not fit 8 bits, so b needs a 16-bit buffer of its own; a keeps the old 8-bit one.
    b.SetAt(1, 500);
    EXPECT_TRUE(b.IsWide());
    EXPECT_FALSE(a.IsWide());
    EXPECT_STREQ("abc", a.GetText());
    EXPECT_EQ((std::vector<uint16_t>{'a', 500, 'c'}), Chars(b));
    // Narrowing puts '*' in place of a character above 255, so the 500 is lost for good.
    b.MakeNarrow();
    EXPECT_FALSE(b.IsWide());
    EXPECT_STREQ("a*c", b.GetText());
}

TEST(JStringWidth, AppendingWideTextKeepsNarrowUnlessNeededButAWideStringAlwaysWidens)
{
    const uint16_t xy[] = {'x', 'y', 0};
    CJString s("ab");
    // Raw 16-bit text is judged by its characters: 'x' and 'y' both fit 8 bits, so the string
    // stays narrow. A CJString argument is judged by its width instead, as the next case shows.
    s.Append(xy, 2);
    EXPECT_FALSE(s.IsWide());
    EXPECT_STREQ("abxy", s.GetText());

    CJString t("ab");
    t.Append(CJString(xy));
    EXPECT_TRUE(t.IsWide());
    EXPECT_EQ((std::vector<uint16_t>{'a', 'b', 'x', 'y'}), Chars(t));

    const uint16_t high[] = {'x', 0x3200, 0};
    CJString u("ab");
    // A single character above 255, here 0x3200, is enough to widen the whole result, including
    // the "ab" already there.
    u.Append(high, 2);
    EXPECT_TRUE(u.IsWide());
    EXPECT_EQ((std::vector<uint16_t>{'a', 'b', 'x', 0x3200}), Chars(u));
}

TEST(JStringWidth, EightBitTextAppendedToAWideStringIsWidened)
{
    CJString s(u"\u0100");
    // The byte 0xE9 must be zero-extended to 0x00E9; sign extension would store 0xFFE9.
    s.Append("\xE9z");
    EXPECT_TRUE(s.IsWide());
    EXPECT_EQ((std::vector<uint16_t>{0x100, 0xE9, 'z'}), Chars(s));
}

TEST(JStringWidth, WideTextAlwaysGivesAWideString)
{
    CJString s(u"plain");
    EXPECT_TRUE(s.IsWide());
    EXPECT_EQ(5u, s.GetLength());
    // The byte length leaves out the terminator, 5 x 2 = 10, and the byte size includes it, 10 + 2
    // = 12.
    EXPECT_EQ(10u, s.GetByteLength());
    EXPECT_EQ(12u, s.GetByteSize());
    // The answer depends on the characters and not on the current width: this string is 16-bit,
    // yet each of its characters fits 8 bits.
    EXPECT_TRUE(s.IsNarrowable());
    s.Assign(u"\u4E2D");
    EXPECT_FALSE(s.IsNarrowable());
}

TEST(JStringWidth, AssigningEightBitTextNarrows)
{
    CJString s(u"wide");
    s = "narrow";
    EXPECT_FALSE(s.IsWide());
    EXPECT_STREQ("narrow", s.GetText());

    // A counted assignment to an unshared 16-bit string with room to spare gives 8-bit text.
    CJString t(u"0123456789");
    ASSERT_EQ(1u, RefCount(t));
    // Even if the old block has room for the text, the string must not keep its 16-bit width, or
    // the bytes of "abc" would be read in pairs.
    t.Assign("abcdef", 3);
    EXPECT_FALSE(t.IsWide());
    EXPECT_STREQ("abc", t.GetText());
}

TEST(JStringWidth, AppendRepeatedAndCharacterAppends)
{
    // The character comes first and the count second.
    CJString s('-', 3);
    EXPECT_STREQ("---", s.GetText());
    s.AppendRepeated(0x263A, 2);
    EXPECT_TRUE(s.IsWide());
    EXPECT_EQ((std::vector<uint16_t>{'-', '-', '-', 0x263A, 0x263A}), Chars(s));
    // The cast selects the 16-bit append; the next line uses the 8-bit one. Both add one character
    // to the wide string: 3 + 2 + 1 + 1 = 7.
    s += (uint16_t)'!';
    s += 'x';
    EXPECT_EQ(7u, s.GetLength());
    EXPECT_EQ('x', s[6]);
}

TEST(JStringWidth, WideningAndNarrowingConversions)
{
    CJString s("\xE9t\xE9");
    s.MakeWide();
    EXPECT_TRUE(s.IsWide());
    EXPECT_EQ((std::vector<uint16_t>{0xE9, 't', 0xE9}), Chars(s));
    s.MakeNarrow();
    EXPECT_STREQ("\xE9t\xE9", s.GetText());

    CJString high(u"\u4142\u4344");
    // Keeps the high byte of each unit: 0x4142 gives 0x41, 'A', and 0x4344 gives 0x43, 'C'. The
    // low bytes, 'B' and 'D', are dropped.
    high.MakeNarrowFirstBytes();
    EXPECT_STREQ("AC", high.GetText());
}

// ---- construction and assignment -----------------------------------------------------------

TEST(JStringConstruct, CountedConstructionStopsAtAZeroAndFillsWithZeros)
{
    // The count sets the capacity to 5, but copying ends at the zero after "ab". The six bytes
    // compared below are the five of the capacity and the terminator, so "cd" must not show up
    // behind the text.
    CJString s("ab\0cd", 5);
    EXPECT_STREQ("ab", s.GetText());
    EXPECT_EQ(5u, s.GetStringBuffer()->GetCharCapacity());
    EXPECT_EQ(0, memcmp(s.GetText(), "ab\0\0\0\0", 6));

    const uint16_t wide[] = {'a', 0, 'c', 0};
    CJString w(wide, 3);
    EXPECT_TRUE(w.IsWide());
    EXPECT_EQ(1u, w.GetLength());

    // A count of zero gives the shared empty buffer and not a new buffer of no characters.
    EXPECT_EQ(CJString::GetEmptyBuffer(), CJString("abc", 0).GetStringBuffer());
}

TEST(JStringConstruct, TwoPieceConstructionJoinsBothPieces)
{
    // Each count cuts its own piece, so neither "XX" nor "YY" is copied, and the capacity is the
    // sum 3 + 3.
    CJString s("abcXX", 3, "defYY", 3);
    EXPECT_STREQ("abcdef", s.GetText());
    EXPECT_EQ(6u, s.GetStringBuffer()->GetCharCapacity());
}

TEST(JStringConstruct, CountedAssignmentReusesAnUnsharedBufferInPlace)
{
    CJString s("0123456789");
    const CJStringBuffer* buffer = s.GetStringBuffer();
    // Three characters fit the capacity of ten and nobody else holds the buffer, so it is
    // overwritten where it is.
    s.Assign("abc", 3);
    EXPECT_EQ(buffer, s.GetStringBuffer());
    EXPECT_STREQ("abc", s.GetText());

    CJString shared(s);
    // The buffer now has a second owner, so writing in place would change that copy too; s has to
    // move to a new buffer.
    s.Assign("xyz", 3);
    EXPECT_NE(buffer, s.GetStringBuffer());
    EXPECT_STREQ("abc", shared.GetText());
    EXPECT_STREQ("xyz", s.GetText());
}

TEST(JStringConstruct, AssignAndAppendAcceptTextFromTheirOwnBuffer)
{
    CJString s("hello world");
    // The source points into the buffer being replaced, six characters in. The old text must
    // therefore stay readable until "world" has been copied.
    s.Assign(s.GetText() + 6);
    EXPECT_STREQ("world", s.GetText());
    s.Append(s.GetText(), 3);
    EXPECT_STREQ("worldwor", s.GetText());
    s.Append(s);
    EXPECT_STREQ("worldworworldwor", s.GetText());
    CJString w(u"ab");
    // The count is in characters, not bytes: 2 takes all of "ab", four bytes.
    w.Append(w.GetWideText(), 2);
    EXPECT_EQ((std::vector<uint16_t>{'a', 'b', 'a', 'b'}), Chars(w));
}

TEST(JStringConstruct, NullTextIsEmptyWhereverItIsAccepted)
{
    CJString s("text");
    // The cast names the 8-bit overload, since null alone does not say which width is meant.
    s += (const char*)nullptr;
    s.Append((const char*)nullptr);
    EXPECT_STREQ("text", s.GetText());
    s = (const char*)nullptr;
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(0, s.Compare((const char*)nullptr));
}

TEST(JStringConstruct, AppendingToAnEmptyStringSharesTheWholeOther)
{
    CJString other("whole");
    CJString s;
    s.Append(other);
    EXPECT_EQ(other.GetStringBuffer(), s.GetStringBuffer());
    CJString t;
    // Only three of the five characters are wanted, so the other string's buffer cannot be shared
    // and a new one is filled.
    t.Append(other, 3);
    EXPECT_STREQ("who", t.GetText());
    CJString u;
    u.AssignLeft(other, 2);
    EXPECT_STREQ("wh", u.GetText());
}

TEST(JStringConstruct, StreamAppends)
{
    CJString s;
    // A floating-point value is written with six decimals, so 0.5 becomes 0.500000.
    s << "n=" << 42 << ' ' << 7u << ' ' << CJString("s") << ' ' << 0.5;
    EXPECT_STREQ("n=42 7 s 0.500000", s.GetText());
}

// ---- substrings ----------------------------------------------------------------------------

TEST(JStringSubstring, MidAndRightCutToTheTextAndShareWhereWhole)
{
    CJString s("abc");
    // A start beyond the end gives an empty string, as does a start exactly at the end; a count
    // that is too large is cut to what remains.
    EXPECT_TRUE(s.Mid(5).IsEmpty());
    EXPECT_EQ(CJString::GetEmptyBuffer(), s.Mid(3).GetStringBuffer());
    EXPECT_STREQ("bc", s.Mid(1, 100).GetText());
    EXPECT_STREQ("b", s.Mid(1, 1).GetText());
    // A piece that covers the whole text needs no copy: the result shares the buffer of s, whether
    // the count is absent, exact or too large.
    EXPECT_EQ(s.GetStringBuffer(), s.Mid(0).GetStringBuffer());
    EXPECT_EQ(s.GetStringBuffer(), s.Mid(0, 3).GetStringBuffer());
    EXPECT_EQ(s.GetStringBuffer(), s.Right(10).GetStringBuffer());
    EXPECT_STREQ("bc", s.Right(2).GetText());

    CJString w(u"wxyz");
    CJString right = w.Right(2);
    EXPECT_TRUE(right.IsWide());
    EXPECT_EQ((std::vector<uint16_t>{'y', 'z'}), Chars(right));
}

// ---- access --------------------------------------------------------------------------------

TEST(JStringAccess, CheckedAndByteAccess)
{
    CJString s("\xE9z");
    EXPECT_EQ(0xE9, s.GetAt(0)); // zero-extended, never sign-extended
    EXPECT_EQ('z', s.GetAtChecked(1));
    // Index 2 is the length of the text, and the checked access answers 0 there.
    EXPECT_EQ(0, s.GetAtChecked(2));
    EXPECT_EQ(0xE9, s.GetByteAt(0));
    EXPECT_EQ(0xE9, s.GetAtUnchecked(0));
}

TEST(JStringAccess, SetAtOnASharedBufferCopiesFirstAndKeepsTheCapacity)
{
    CJString s("abc");
    s.Reserve(10);
    CJString copy(s);
    // The copy shares the buffer, so s moves to a new one. That one must offer the reserved 10
    // characters and not just the 3 in use.
    s.SetAt(0, 'X');
    EXPECT_STREQ("Xbc", s.GetText());
    EXPECT_STREQ("abc", copy.GetText());
    EXPECT_EQ(10u, s.GetStringBuffer()->GetCharCapacity());
    s.SetAt(3, 0); // the index may be the length, to store a terminator
    EXPECT_STREQ("Xbc", s.GetText());
    // A zero inside the text ends it there: "Xbc" becomes "X".
    s.SetAt(1, 0);
    EXPECT_STREQ("X", s.GetText());
}

// ---- buffer control ------------------------------------------------------------------------

TEST(JStringBuffer, GetBufferAndReleaseBuffer)
{
    CJString s;
    // The caller writes straight into the returned memory, with room for 10 characters and a
    // terminator. ReleaseBuffer(-1) then finds the length by looking for the zero: 2 here, which
    // leaves 10 - 2 = 8 spare.
    char* buffer = s.GetBuffer(10);
    strcpy(buffer, "xy");
    s.ReleaseBuffer(-1);
    EXPECT_EQ(2u, s.GetLength());
    EXPECT_EQ(10u, s.GetStringBuffer()->GetCharCapacity());
    EXPECT_EQ(8u, s.GetSpareCapacity());
    EXPECT_TRUE(s.IsBelowCapacity());
    // The text is now "xz". An explicit length of 1 ends it after the first character, so the 'z'
    // just written is cut off.
    s.GetBuffer(0)[1] = 'z';
    s.ReleaseBuffer(1);
    EXPECT_STREQ("x", s.GetText());
}

TEST(JStringBuffer, GetBufferNeverWritesASharedBuffer)
{
    CJString a("shared");
    CJString b(a);
    // Asking for no extra room still has to detach b, because the caller is about to write through
    // the pointer.
    strcpy(b.GetBuffer(0), "SHARED");
    b.ReleaseBuffer();
    EXPECT_STREQ("shared", a.GetText());
    EXPECT_STREQ("SHARED", b.GetText());

    CJString e;
    // An empty string stands on the buffer shared by all empty strings. Without a buffer of its
    // own the 'q' would appear in each of them, which the last check of this test would show.
    e.GetBufferForOverwrite(4)[0] = 'q';
    // Only one character was written, so the length is given and not searched for.
    e.ReleaseBuffer(1);
    EXPECT_STREQ("q", e.GetText());
    EXPECT_STREQ("", CJString::GetEmptyBuffer()->GetText());
}

TEST(JStringBuffer, ReserveFreeExtraAndClear)
{
    CJString s("abc");
    CJString copy(s);
    s.Reserve(2); // enough already: nothing, even though shared
    EXPECT_EQ(copy.GetStringBuffer(), s.GetStringBuffer());
    // Growing past the capacity takes s off the shared buffer; FreeExtra then cuts the new one
    // back to the three characters in use.
    s.Reserve(20);
    EXPECT_EQ(20u, s.GetStringBuffer()->GetCharCapacity());
    EXPECT_STREQ("abc", s.GetText());
    s.FreeExtra();
    EXPECT_EQ(3u, s.GetStringBuffer()->GetCharCapacity());
    EXPECT_STREQ("abc", s.GetText());

    s.Reserve(8);
    const CJStringBuffer* buffer = s.GetStringBuffer();
    // s is the sole owner, so its text is ended in place and the room for 8 characters is kept.
    s.ClearKeepCapacity();
    EXPECT_EQ(buffer, s.GetStringBuffer());
    EXPECT_TRUE(s.IsEmpty());
    CJString shared(copy);
    // This buffer is shared, so it cannot be cleared in place: the string moves to the empty
    // buffer and its capacity is given up.
    copy.ClearKeepCapacity();
    EXPECT_EQ(CJString::GetEmptyBuffer(), copy.GetStringBuffer());
    EXPECT_STREQ("abc", shared.GetText());
}

TEST(JStringBuffer, MakeUniqueCopiesTheTextAndMakeUniqueDiscardDoesNot)
{
    CJString a("text");
    CJString b(a);
    b.MakeUnique(10);
    EXPECT_NE(a.GetStringBuffer(), b.GetStringBuffer());
    EXPECT_STREQ("text", b.GetText());
    EXPECT_EQ(10u, b.GetStringBuffer()->GetCharCapacity());
    CJString c(a);
    // The text of c is left unchecked on purpose: after this call only the new buffer and its
    // capacity may be relied on.
    c.MakeUniqueDiscard(6);
    EXPECT_NE(a.GetStringBuffer(), c.GetStringBuffer());
    EXPECT_EQ(6u, c.GetStringBuffer()->GetCharCapacity());
    EXPECT_STREQ("text", a.GetText());
}

TEST(JStringBuffer, EmptyAndSafeEmpty)
{
    CJString s("abc");
    s.Empty();
    EXPECT_EQ(CJString::GetEmptyBuffer(), s.GetStringBuffer());
    // Taken after s has joined the empty buffer, so s is already part of the count. Releasing and
    // taking the buffer again would be hard to see; a lost or doubled step shows up as a
    // difference.
    const uint32_t count = CJString::GetEmptyBuffer()->GetRefCount();
    s.SafeEmpty(); // already empty: not touched
    EXPECT_EQ(count, CJString::GetEmptyBuffer()->GetRefCount());
    CJString t("xyz");
    t.SafeEmpty();
    EXPECT_TRUE(t.IsEmpty());
}

// ---- comparison ----------------------------------------------------------------------------

struct CCompareCase {
    CJString    m_A;
    CJString    m_B;
    // Both expected values are exactly -1, 0 or 1, since the results go through Sign before they
    // are compared. "B" against "a" shows the two apart: 66 is below 97, but folded to lower case
    // 98 is above 97.
    int         m_Compare;      // sign of Compare
    int         m_CompareNoCase; // sign of CompareNoCase
};

TEST(JStringCompare, TableOfCases)
{
    const CCompareCase cases[] = {
        {"", "", 0, 0},
        {"", "a", -1, -1},
        {"a", "", 1, 1},
        {"B", "a", -1, 1},
        {"ABC", "abc", -1, 0},
        {"abc", CJString(u"abd"), -1, -1},
        {CJString(u"abd"), "abc", 1, 1},
        {"\xE9", CJString(u"\u00E9"), 0, 0},
        // 8-bit pairs fold to lower case, so '_' (95) sorts before 'a'; with 16-bit text
        // involved letters fold to upper case and '_' sorts after 'A'.
        {"_", "a", -1, -1},
        {"_", CJString(u"a"), -1, 1},
        {CJString(u"_"), "a", -1, 1},
        {"\xE9", "\xC9", 1, 1}, // only a to z fold
    };
    for (const CCompareCase& c : cases) {
        // The distance from the start of the array is the number of the case, which names the
        // failing row.
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(c.m_Compare, Sign(c.m_A.Compare(c.m_B)));
        EXPECT_EQ(c.m_CompareNoCase, Sign(c.m_A.CompareNoCase(c.m_B)));
        // GetText gives 8-bit text, so the pointer overloads are tried only with rows whose right
        // side is narrow. They must agree with the overloads that take a string.
        if (!c.m_B.IsWide()) {
            EXPECT_EQ(c.m_Compare, Sign(c.m_A.Compare(c.m_B.GetText())));
            EXPECT_EQ(c.m_CompareNoCase, Sign(c.m_A.CompareNoCase(c.m_B.GetText())));
        }
    }
}

TEST(JStringCompare, CountedComparisons)
{
    CJString empty, abc("abcdef");
    EXPECT_EQ(-1, empty.CompareN(abc, 0)); // the empty rule comes first
    EXPECT_EQ(0, abc.CompareN("abcxyz", 3));
    // The expected value stands first, so this asks for a negative result: at the fourth character
    // 'd' is below 'x'.
    EXPECT_GT(0, abc.CompareN("abcxyz", 4));
    EXPECT_EQ(0, empty.CompareNoCaseN(abc, 0)); // n = 0 comes first here
    EXPECT_EQ(0, abc.CompareNoCaseN("ABCX", 3));
    EXPECT_EQ(0, abc.CompareNoCaseN(CJString(u"ABC"), 3));
    // Counted case-insensitive comparison folds to upper case for every width.
    EXPECT_LT(0, CJString("_").CompareNoCaseN("a", 1));
    // The count exceeds both lengths, so the comparison has to stop at the common end of the
    // texts.
    EXPECT_EQ(0, CJString("ab").CompareNoCaseN("AB", 10));
}

// ---- start-up exercise ---------------------------------------------------------------------

TEST(JStringSelfTest, ExercisesTheOperationsWithTheExpectedResults)
{
    // "World and more 123 abc 1.5" (26), "Folder/Sub/File.txt" (19), 3 replacements,
    // "Level 07 of 12, 100% done" (25), the carrier of "Testing 1", 0x3200, "3" (57),
    // "01:02:05" (8) and "1d 1:01m" (8).
    EXPECT_EQ(146, JStringSelfTest(nullptr));
}

// ---- appends that grow in place --------------------------------------------------------------

// A text built by appends keeps its length between appends; every other way of writing the
// text must be seen by the next append and by GetLength.
TEST(JStringGrowth, EveryWriteBetweenAppendsIsSeen)
{
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table must not capture anything.
        void (*write)(CJString& s);
        const char* expected; // after the write and one more append of "!"
    };
    // Each write changes the text by another route. In the first, a zero at index 3 cuts ten
    // characters to "abc", and the next append must give "abc!". In the last, the spaces lie
    // inside the text, so TrimRight has nothing to remove.
    const Case cases[] = {
        {"SetAt ends the text", [](CJString& s) { s.SetAt(3, 0); }, "abc!"},
        {"buffer written directly", [](CJString& s) { strcpy(s.GetBuffer(0), "xy"); s.ReleaseBuffer(); }, "xy!"},
        {"buffer written without release", [](CJString& s) { strcpy(s.GetBuffer(0), "q"); }, "q!"},
        {"cleared in place", [](CJString& s) { s.ClearKeepCapacity(); }, "!"},
        {"counted assignment in place", [](CJString& s) { s.Assign("hello", 2); }, "he!"},
        {"repeated zeros", [](CJString& s) { s.AppendRepeated(0, 3); }, "abcdefghij!"},
        {"formatted over", [](CJString& s) { s.Format("%d", 42); }, "42!"},
        {"upper case", [](CJString& s) { s.MakeUpper(); }, "ABCDEFGHIJ!"},
        {"trimmed", [](CJString& s) { s.SetAt(4, ' '); s.SetAt(5, ' '); s.TrimRight(); }, "abcd  ghij!"},
    };
    for (const Case& c : cases) {
        CJString s("a");
        // Nine single appends bring the text to ten characters, so the string has a kept length
        // that the write below can make out of date.
        for (char ch = 'b'; ch <= 'j'; ++ch)
            s += ch;
        ASSERT_STREQ("abcdefghij", s.GetText()) << c.name;
        c.write(s);
        // If the old length of 10 were still used here, the '!' would land behind the new
        // terminator and not be seen.
        s += '!';
        EXPECT_STREQ(c.expected, s.GetText()) << c.name;
        // Compares the kept length with the one measured from the text; equal text alone would not
        // show a wrong length.
        EXPECT_EQ(strlen(c.expected), s.GetLength()) << c.name;
    }
}

TEST(JStringGrowth, VisibleCapacityStaysExactAndCopiesAreUntouched)
{
    CJString s("ab");
    CJString results[40];
    for (int i = 0; i < 40; ++i) {
        // The characters run from 'c' to 'v' and then start again. After step i the text has 3 + i
        // characters, 42 at the end.
        s += (char)('c' + i % 20);
        // Copy on write as before: a copy made between appends keeps its text.
        results[i] = s;
        // Whatever room is held back for later appends must not show: the reported capacity equals
        // the length and the spare room is 0.
        EXPECT_EQ(3u + i, s.GetStringBuffer()->GetCharCapacity()) << i;
        EXPECT_EQ(0u, s.GetSpareCapacity()) << i;
    }
    // Checked after the loop, so that each copy has lived through all the appends that followed
    // it.
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(3u + i, results[i].GetLength()) << i;
    // A string made by appends and one made whole compare, copy and release alike.
    CJString whole(s.GetText());
    EXPECT_EQ(0, whole.Compare(s));
    // The pool of a 42-character 8-bit buffer: 42 characters and 13 bytes for the header and
    // terminator, 55 in all. The steps below must leave its count as it was, so a block s gives up
    // or takes there has to balance out.
    const uint32_t pool = PoolInUse(CMemoryPoolArray::SPoolIndex(13 + 42));
    s.FreeExtra();
    s.Reserve(100);
    EXPECT_EQ(100u, s.GetStringBuffer()->GetCharCapacity());
    EXPECT_EQ(pool, PoolInUse(CMemoryPoolArray::SPoolIndex(13 + 42)));
}

TEST(JStringGrowth, WideAppendsKeepTheirLength)
{
    CJString s("x");
    // This append widens the string, and the loop then grows it as 16-bit text: 1 + 1 + 30 = 32
    // characters, the last being 600 + 29 = 629.
    s += (uint16_t)500;
    for (int i = 0; i < 30; ++i)
        s += (uint16_t)(600 + i);
    EXPECT_TRUE(s.IsWide());
    EXPECT_EQ(32u, s.GetLength());
    EXPECT_EQ(629, s.GetAt(31));
    s.Append("yz");
    EXPECT_EQ(34u, s.GetLength());
    EXPECT_EQ('z', s.GetAt(33));
    // Ends the text after two characters, so the append must write at index 2 and give a length of
    // 3, not 35.
    s.SetAt(2, 0);
    s.Append("!");
    EXPECT_EQ(3u, s.GetLength());
}

TEST(JStringGrowth, EmptyStringsOnManyThreadsAreCounted)
{
    const uint32_t before = CJString::GetEmptyBuffer()->GetRefCount();
    std::vector<CJString*> made;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 1000; ++i) {
                CJString s;
                // Copying an empty string counts in the empty buffer too, so each thread adds and
                // removes 2000 references.
                CJString copy(s);
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(before, CJString::GetEmptyBuffer()->GetRefCount());
    // Made on one thread, released on another.
    std::thread maker([&made] {
        // The vector is filled without a lock, which holds only because this thread is joined
        // before anyone else touches it.
        for (int i = 0; i < 10; ++i)
            made.push_back(new CJString);
    });
    maker.join();
    // The ten strings outlive the thread that made them, so their references must still be counted
    // after it has ended.
    EXPECT_EQ(before + 10, CJString::GetEmptyBuffer()->GetRefCount());
    // Released on a different thread from the one that counted them, and the total must still come
    // back to its start.
    for (CJString* s : made)
        delete s;
    EXPECT_EQ(before, CJString::GetEmptyBuffer()->GetRefCount());
}

// ---- search and comparison through the fast paths --------------------------------------------

TEST(JStringSearch, CharacterFindMatchesTheSpecifiedWalk)
{
    // By index, 'a' is at 0, 3 and 7, 'c' at 2, 5 and 9, and 'X' at 6.
    const CJString s("abcabcXabc");
    struct Case { uint16_t character; unsigned int start; bool forward; int expected; };
    // The start itself is searched in both directions, and a forward start at the length, 10,
    // finds nothing. 'a' + 256 must not be cut to 8 bits and taken for 'a', and a zero does not
    // match the terminator.
    const Case cases[] = {
        {'a', 0, true, 0}, {'a', 1, true, 3}, {'X', 0, true, 6}, {'c', 9, true, 9},
        {'q', 0, true, -1}, {0, 0, true, -1}, {'a' + 256, 0, true, -1}, {'a', 10, true, -1},
        {'a', 9, false, 7}, {'c', 4, false, 2}, {'a', 0, false, 0}, {'X', 5, false, -1},
        {0, 9, false, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, s.Find(c.character, c.start, c.forward))
            << c.character << " from " << c.start << (c.forward ? " forward" : " backward");
}

// A new buffer whose text fills it answers its length without measuring, in either width; the
// count of strings sharing it reads true beside that mark, and a write in place that ends the
// text early is followed by the writer, while a copy made before keeps the old text.
TEST(JString, AFilledBufferOfEitherWidthAnswersItsLengthAndCount)
{
    struct Case { const char* name; bool wide; };
    const Case cases[] = {{"8-bit", false}, {"16-bit", true}};
    for (const Case& c : cases) {
        CJString source("abcdefgh");
        if (c.wide)
            source.MakeWide();
        // Six of the eight characters are taken, so the source's buffer cannot be shared.
        const CJString s = source.Mid(1, 6);   // a new buffer, filled by the six characters
        ASSERT_EQ(c.wide, s.IsWide()) << c.name;
        EXPECT_EQ(6u, s.GetLength()) << c.name;
        EXPECT_EQ(6u, s.GetStringBuffer()->GetCharCapacity()) << c.name;
        EXPECT_EQ(1u, RefCount(s)) << c.name;
        {
            CJString first(s), second(s);
            // s and its two copies make three. A mark kept beside the count must not leak into
            // this number.
            EXPECT_EQ(3u, RefCount(s)) << c.name;
            EXPECT_EQ(6u, second.GetLength()) << c.name;
        }
        EXPECT_EQ(1u, RefCount(s)) << c.name;

        CJString written(s);
        // written shares its buffer with s, so it gets a copy before the zero goes in; s keeps its
        // six characters.
        written.SetAt(2, 0);
        EXPECT_EQ(2u, written.GetLength()) << c.name;
        EXPECT_EQ(6u, s.GetLength()) << c.name;
        EXPECT_EQ((std::vector<uint16_t>{'b', 'c', 'd', 'e', 'f', 'g'}), Chars(s)) << c.name;
        // Five of six characters again call for a new buffer, filled to its end. After the zero at
        // index 4 the length must be 4; a mark left standing would still answer 5.
        CJString unique = s.Mid(0, 5);
        unique.SetAt(4, 0);   // the only string on its buffer: written in place
        EXPECT_EQ(4u, unique.GetLength()) << c.name;
        EXPECT_EQ(1u, RefCount(unique)) << c.name;
    }
}
