// Text operations of CJString: formatting, numbers, placeholders, search, replace, trimming,
// paths, the "UNICODE-HEX" carrier and time texts.
#include "JString.h"
#include "LocalizedString.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

// Gives the text as 16-bit values whatever the string's width, so one comparison with a list of
// expected characters serves 8-bit and 16-bit strings alike and covers the length too.
std::vector<uint16_t> Chars(const CJString& s)
{
    std::vector<uint16_t> chars;
    for (unsigned int i = 0; i < s.GetLength(); ++i)
        chars.push_back(s.GetAt(i));
    return chars;
}

} // namespace

// ---- formatting ----------------------------------------------------------------------------

TEST(JStringFormat, LongValuesAreFormattedWhole)
{
    // A double of 1e64 printed with %f needs 71 characters, more than the estimate of 64.
    CJString s;
    s.Format("%f", 1e64);
    char expected[128];
    snprintf(expected, sizeof(expected), "%f", 1e64);
    EXPECT_STREQ(expected, s.GetText());
    EXPECT_EQ(strlen(expected), s.GetLength());

    CJString t("prefix:");
    t.AppendFormat("%f|%f", 1e64, -1e64);
    // 7 characters of "prefix:", the number twice, then 2 more for the '|' and the minus sign of
    // the second value.
    EXPECT_EQ(7 + 2 * strlen(expected) + 2, t.GetLength());

    CJString big;
    std::string pad(5000, 'x');
    big.Format("<%s>", pad.c_str());
    // 5000 characters of padding plus the two brackets. The last index, 5001, must hold the
    // closing bracket, which shows that the end of the text was not cut off.
    EXPECT_EQ(5002u, big.GetLength());
    EXPECT_EQ('>', big.GetAt(5001));
}

TEST(JStringFormat, FormattingIntoASharedStringLeavesTheOtherAlone)
{
    CJString a("shared");
    CJString b(a);
    // a and b hold the same text through a copy, so b has to leave any buffer they share before it
    // is written. The buffers are compared as well as the texts, because an empty text alone would
    // not show which buffer b ended up with.
    b.Format("%s", "");
    EXPECT_STREQ("shared", a.GetText());
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_NE(a.GetStringBuffer(), b.GetStringBuffer());
    EXPECT_NE(CJString::GetEmptyBuffer(), b.GetStringBuffer()); // an empty text of its own
}

TEST(JStringFormat, ArgumentsMayComeFromTheStringItself)
{
    CJString s("abc");
    // The arguments point into the buffer that Format is about to replace, so the result has to be
    // complete before the old text is overwritten or released. The 300-character cases below
    // repeat this with a longer text, and with AppendFormat, where the old text must also stay in
    // front: 300 + 300 = 600.
    s.Format("%s-%s", s.GetText(), s.GetText());
    EXPECT_STREQ("abc-abc", s.GetText());
    std::string pad(300, 'y');
    s = pad.c_str();
    s.Format("%s!", s.GetText());
    EXPECT_EQ(301u, s.GetLength());
    s = pad.c_str();
    s.AppendFormat("%s", s.GetText());
    EXPECT_EQ(600u, s.GetLength());
}

TEST(JStringFormat, FormattingAWideStringGivesEightBitText)
{
    CJString s(u"\u4E2D");
    // Format replaces the whole content, so nothing 16-bit is left and the string becomes 8-bit.
    // AppendFormat below keeps the 0x4E2D in front, so the digits are widened to join it.
    s.Format("%d", 12);
    EXPECT_FALSE(s.IsWide());
    EXPECT_STREQ("12", s.GetText());
    CJString t(u"\u4E2D");
    t.AppendFormat("%d", 12);
    EXPECT_EQ((std::vector<uint16_t>{0x4E2D, '1', '2'}), Chars(t));
}

TEST(JStringFormat, NumbersAndHex)
{
    CJString s;
    s.SetInt(-42);
    EXPECT_STREQ("-42", s.GetText());
    EXPECT_EQ(-42, s.ToInt());
    // Leading blanks are skipped and reading stops at the first character that is not part of the
    // number, so "  17abc" gives 17. The 16-bit strings below follow the same path to a number.
    s = "  17abc";
    EXPECT_EQ(17, s.ToInt());
    s = "2.5e1";
    EXPECT_FLOAT_EQ(25.0f, s.ToFloat());
    CJString w(u" -33");
    EXPECT_EQ(-33, w.ToInt());
    w = CJString(u"1.25");
    EXPECT_FLOAT_EQ(1.25f, w.ToFloat());

    const unsigned char bytes[] = {0x00, 0x7F, 0xAB, 0xFF};
    // The length is passed in, so the zero byte in front does not end the input. Each byte becomes
    // two upper-case digits: 4 bytes give 8 characters.
    s.SetHex(bytes, 4);
    EXPECT_STREQ("007FABFF", s.GetText());

    // The format receives minutes, seconds and hundredths in that order: 125.5 seconds are 2
    // minutes, 5 seconds and 50 hundredths.
    s.FormatMinutesSeconds("%d:%02d.%02d", 125.5f);
    EXPECT_STREQ("2:05.50", s.GetText());
}

TEST(JStringFormat, ThousandsSeparators)
{
    // The cases sit on both sides of each change in grouping. The sign must not count as a digit,
    // or -999 would come out as "-,999". The smallest int is written as -2147483647 - 1 because
    // 2147483648 does not fit an int, and its magnitude does not fit one either.
    const struct {
        int         m_Value;
        const char* m_Text;
    } cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {-999, "-999"}, {-1000, "-1,000"},
        {1234567, "1,234,567"}, {-123, "-123"}, {-1234, "-1,234"},
        {-2147483647 - 1, "-2,147,483,648"}, {2147483647, "2,147,483,647"},
    };
    for (const auto& c : cases) {
        // Starting from 16-bit text shows that the number replaces both the old content and the
        // old width.
        CJString s(u"wide");
        s.FormatWithThousands(c.m_Value);
        EXPECT_STREQ(c.m_Text, s.GetText()) << c.m_Value;
        EXPECT_FALSE(s.IsWide());
    }
}

// ---- placeholders --------------------------------------------------------------------------

TEST(JStringPlaceholder, SubstituteIntPadsAndUnescapesOnePercentPerCall)
{
    CJString s("Level %d");
    // The arguments are the value, the pad mode and the width. Mode 1 pads with zeros, so 7 at
    // width 2 becomes "07".
    EXPECT_TRUE(s.SubstituteInt(7, 1, 2));
    EXPECT_STREQ("Level 07", s.GetText());

    CJString t("100%% done %d");
    EXPECT_TRUE(t.SubstituteInt(5));
    EXPECT_STREQ("100% done 5", t.GetText());

    // Mode 0 pads with spaces: 3 at width 3 becomes two spaces and the digit. "%u" is accepted as
    // a placeholder just like "%d".
    CJString u("%u of them");
    EXPECT_TRUE(u.SubstituteInt(3, 0, 3));
    EXPECT_STREQ("  3 of them", u.GetText());

    // The sign counts towards the width, so -4 at width 3 gets a single zero, placed after the
    // minus.
    CJString v("%i");
    EXPECT_TRUE(v.SubstituteInt(-4, 1, 3));
    EXPECT_STREQ("-04", v.GetText());

    CJString none("50%% and 20%% off");
    // False means that no number was placed, not that the text is unchanged: a caller that tries
    // again after a failure would unescape the next "%%" as well.
    EXPECT_FALSE(none.SubstituteInt(1));
    EXPECT_STREQ("50% and 20%% off", none.GetText()); // still unescapes the first "%%"

    CJString noWidth("%d");
    EXPECT_TRUE(noWidth.SubstituteInt(9, 2, 0)); // another pad mode without width gives "%d"
    EXPECT_STREQ("9", noWidth.GetText());
}

TEST(JStringPlaceholder, SubstituteFloatBuildsItsFormat)
{
    // The pad mode, width and precision choose both the flags and the conversion. With all of them
    // zero, or with a width of -1, the result is "%g", where the precision counts significant
    // digits: 1234.5678 with 2 becomes 1.2e+03. Otherwise it is "%f", where the precision counts
    // decimals; an empty precision as in "%3.f" means none, so 2.5 is rounded to the even 2 and
    // padded to three places.
    const struct {
        double      m_Value;
        int         m_Pad, m_Width, m_Precision;
        const char* m_Text;
    } cases[] = {
        {3.0, 0, 0, 0, "3"},        // "%g"
        {3.14159, 1, 4, 1, "03.1"}, // "%04.1f"
        {2.5, 0, 3, 0, "  2"},      // "%3.f"
        {1234.5678, 0, -1, 2, "1.2e+03"}, // "%.2g"
        {0.5, 0, 0, 2, "0.50"},     // "%0.2f"
    };
    for (const auto& c : cases) {
        // The brackets show that the text on both sides of the placeholder is kept and that
        // padding stays inside it.
        CJString s("[%f]");
        EXPECT_TRUE(s.SubstituteFloat(c.m_Value, c.m_Pad, c.m_Width, c.m_Precision));
        EXPECT_EQ(std::string("[") + c.m_Text + "]", s.GetText());
    }
    // "%g" is found as a placeholder too. Without further arguments the value is written in its
    // short form, here 0.25.
    CJString g("x=%g");
    EXPECT_TRUE(g.SubstituteFloat(0.25));
    EXPECT_STREQ("x=0.25", g.GetText());
    CJString none("nothing");
    EXPECT_FALSE(none.SubstituteFloat(1.0));
}

TEST(JStringPlaceholder, StringsAppendsTokensAndNamedPlaceholders)
{
    CJString s("Hello %s, %s");
    // One call fills one placeholder, the first that is left. The second call brings in a 16-bit
    // character and so widens the whole string, and the third finds no "%s" and returns false.
    EXPECT_TRUE(s.SubstituteString("World"));
    EXPECT_STREQ("Hello World, %s", s.GetText());
    EXPECT_TRUE(s.SubstituteString(CJString(u"\u4E2D")));
    EXPECT_TRUE(s.IsWide());
    EXPECT_FALSE(s.SubstituteString("again"));

    CJString a("Total: ");
    // The pad mode and width mean the same as for SubstituteInt: mode 1 and width 4 turn 12 into
    // "0012". No placeholder is needed, as the number goes to the end.
    EXPECT_TRUE(a.AppendInt(12, 1, 4));
    EXPECT_STREQ("Total: 0012", a.GetText());
    CJString f("Pi ");
    EXPECT_TRUE(f.AppendFloat(3.25));
    EXPECT_STREQ("Pi 3.25", f.GetText());

    CJString token("Score [S] and [S]");
    // Only the first occurrence of the token is replaced; the second "[S]" stays for a later call.
    EXPECT_TRUE(token.ReplaceTokenWithInt("[S]", 5, 1, 2));
    EXPECT_STREQ("Score 05 and [S]", token.GetText());

    CJString named("Level %d[LevelNumber] of %d[LevelNumber]");
    CJString number;
    number.SetInt(3);
    // The placeholder with its bracketed name is searched as plain text, so ReplaceAll fills both
    // places and returns 2. The "%d" is part of the searched text, otherwise it would be left
    // standing in front of the number.
    EXPECT_EQ(2u, named.ReplaceAll("%d[LevelNumber]", number));
    EXPECT_STREQ("Level 3 of 3", named.GetText());

    CJString remove("a%sb%s");
    EXPECT_TRUE(remove.RemoveFirstStringPlaceholder());
    EXPECT_STREQ("ab%s", remove.GetText());
    CJString percent("%%%%");
    // One call turns one "%%" into "%", so four signs become three rather than two.
    EXPECT_TRUE(percent.UnescapePercent());
    EXPECT_STREQ("%%%", percent.GetText());
}

// ---- search --------------------------------------------------------------------------------

TEST(JStringSearch, FindCharacterForwardAndBackward)
{
    CJString s("a/b/c");
    EXPECT_EQ(1, s.Find('/', 0, true));
    EXPECT_EQ(3, s.Find('/', 2, true));
    // A backward search includes the start itself and walks down to 0. From 4 it meets the slash
    // at 3 first; from 2 it cannot see that one and answers 1.
    EXPECT_EQ(3, s.Find('/', 4, false));
    EXPECT_EQ(1, s.Find('/', 2, false));
    EXPECT_EQ(-1, s.Find('/', 0, false));
    EXPECT_EQ(-1, s.Find('/', 5, false)); // start at the length
    EXPECT_EQ(-1, s.Find('x'));
    CJString w(u"x\u4E2Dy");
    EXPECT_EQ(1, w.Find((uint16_t)0x4E2D));
    // 0x2D is the low byte of 0x4E2D. A search that cut the wanted character to 8 bits would
    // answer 1 here.
    EXPECT_EQ(-1, CJString("x\x2D").Find((uint16_t)0x4E2D)); // never matches a low byte
}

TEST(JStringSearch, FindTextAcrossWidths)
{
    CJString narrow("abcabc");
    CJString wideText(u"abcabc");
    CJString wideNeedle(u"ca");
    EXPECT_EQ(2, narrow.Find("ca"));
    // The only "ca" begins at 2, before the start, so it does not count.
    EXPECT_EQ(-1, narrow.Find("ca", 3));
    EXPECT_EQ(2, narrow.Find(wideNeedle)); // 8-bit text, 16-bit needle of the same characters
    EXPECT_EQ(2, wideText.Find("ca"));
    EXPECT_EQ(2, wideText.Find(wideNeedle));
    EXPECT_EQ(4, narrow.Find("", 4));      // an empty needle is found at start
    // The start must lie inside the text even for an empty needle: 4 is answered with 4, but 6
    // equals the length and gives -1.
    EXPECT_EQ(-1, narrow.Find("", 6));
    EXPECT_EQ(-1, narrow.Find("abcabcd"));
    EXPECT_EQ(1, narrow.FindNoCase("BCA"));
    EXPECT_EQ(1, wideText.FindNoCase("BCA"));
    EXPECT_EQ(1, narrow.FindNoCase(CJString(u"BcA")));
    // From 2 on the text reads "cabc", which holds no "bca" in either case.
    EXPECT_EQ(-1, narrow.FindNoCase("BCA", 2));
    EXPECT_EQ(-1, CJString("a\x2D").Find(CJString(u"\u4E2D")));
}

TEST(JStringSearch, CountsAndWhitespace)
{
    CJString s("one\ntwo\nthree");
    // The result is the number of line breaks from the start on, plus one for the last line. From
    // 4 the text is "two\nthree", with one break, so 2 lines.
    EXPECT_EQ(3u, s.CountLines(0));
    EXPECT_EQ(2u, s.CountLines(4));
    EXPECT_EQ(2u, s.Count('o'));
    CJString blank(" \t\r\n");
    EXPECT_TRUE(blank.IsBlank());
    EXPECT_FALSE(blank.HasNonWhitespace());
    EXPECT_EQ(4u, blank.CountLeadingWhitespace());
    // An empty string has no character that is not whitespace, so it counts as blank.
    EXPECT_TRUE(CJString().IsBlank());
    CJString text("  x ");
    EXPECT_EQ(2u, text.CountLeadingWhitespace());
    EXPECT_TRUE(text.IsWhitespaceAt(0));
    EXPECT_FALSE(text.IsWhitespaceAt(2));
    EXPECT_FALSE(CJString(u"\u0120").IsWhitespaceAt(0)); // its low byte is a space, it is not
}

// ---- replace, insert, delete ---------------------------------------------------------------

TEST(JStringReplace, ReplaceAllNeverSearchesInsertedText)
{
    CJString s("ABC 123 DEF 123 GHI 123 JKL 12");
    // The final "12" matches only the beginning of the needle and must survive, also where the
    // search runs up to the end of the text.
    EXPECT_EQ(3u, s.ReplaceAll("123", CJString("x")));
    EXPECT_STREQ("ABC x DEF x GHI x JKL 12", s.GetText());

    CJString ones("111");
    // The replacement contains the needle, so the search has to go on behind the inserted text;
    // searching it again would find a new "1" each time and never end. Three matches give 3 * 2 =
    // 6 characters.
    EXPECT_EQ(3u, ones.ReplaceAll("1", CJString("11")));
    EXPECT_STREQ("111111", ones.GetText());

    CJString start("aaa");
    // The third argument is where the search starts, so the "a" at 0 is kept and two are replaced.
    EXPECT_EQ(2u, start.ReplaceAll("a", CJString("b"), 1));
    EXPECT_STREQ("abb", start.GetText());

    CJString empty("abc");
    EXPECT_EQ(0u, empty.ReplaceAll("", CJString("x"))); // nothing to find: nothing replaced
    EXPECT_STREQ("abc", empty.GetText());

    CJString noCase("Cat cAT dog");
    EXPECT_EQ(2u, noCase.ReplaceAllNoCase("cat", CJString("bird")));
    EXPECT_STREQ("bird bird dog", noCase.GetText());
    // This form takes a number as the replacement and writes it in decimal.
    EXPECT_EQ(1u, noCase.ReplaceAllNoCase("DOG", 42));
    EXPECT_STREQ("bird bird 42", noCase.GetText());

    CJString first("x-x-x");
    // The search starts at 1, so the "x" at 0 is passed over and the one at 2 is replaced.
    EXPECT_TRUE(first.ReplaceFirst("x", CJString("y"), 1));
    EXPECT_STREQ("x-y-x", first.GetText());
    EXPECT_FALSE(first.ReplaceFirst(CJString("z"), CJString("y")));
}

TEST(JStringReplace, RangesInsertAndDelete)
{
    CJString s("Hello World");
    // The arguments are the start, the count and the new text: the 5 characters from 6 on are
    // "World".
    s.ReplaceRange(6, 5, CJString("There"));
    EXPECT_STREQ("Hello There", s.GetText());
    s.Delete(5, 6);
    EXPECT_STREQ("Hello", s.GetText());
    s.Delete(2, 0);
    EXPECT_STREQ("Hello", s.GetText());
    // Insert has two forms with opposite argument order: position then CJString, or plain text
    // then position. InsertChar takes the position first; 6 is the length of ">Hello", so the
    // character goes to the end.
    s.Insert(0, CJString(">"));
    s.InsertChar(6, '<');
    EXPECT_STREQ(">Hello<", s.GetText());
    s.Insert("--", 1);
    EXPECT_STREQ(">--Hello<", s.GetText());
    s.Insert("!", 100); // past the end: at the end
    EXPECT_STREQ(">--Hello<!", s.GetText());
    // The source is the tail "Hello<!" of the same buffer. It has to be taken before the old text
    // is moved to make room, or the moved characters would be inserted instead.
    s.Insert(s.GetText() + 3, 0); // text from the string itself
    EXPECT_STREQ("Hello<!>--Hello<!", s.GetText());
    // A count that runs past the end is cut to what is there, so this empties the string.
    s.ReplaceRange(0, 100, CJString());
    EXPECT_TRUE(s.IsEmpty());

    CJString w(u"ab");
    w.InsertChar(1, 0x4E2D);
    // 8-bit text put into a 16-bit string is widened character by character; the string keeps its
    // width.
    w.Insert("xy", 0);
    EXPECT_EQ((std::vector<uint16_t>{'x', 'y', 'a', 0x4E2D, 'b'}), Chars(w));
}

// ---- trimming, case and character sets -----------------------------------------------------

TEST(JStringTrim, TrimmingAndCharacterSets)
{
    CJString s("\t Testing 123 \t");
    s.TrimLeft();
    s.TrimRight();
    EXPECT_STREQ("Testing 123", s.GetText());
    CJString shared("  shared  ");
    // The copy may share its buffer with the original, so trimming must give it a text of its own
    // before it changes anything.
    CJString copy(shared);
    copy.TrimRight();
    EXPECT_STREQ("  shared  ", shared.GetText());
    EXPECT_STREQ("  shared", copy.GetText());

    CJString ws(" 1 2 3 ");
    ws.RemoveWhitespace();
    EXPECT_STREQ("123", ws.GetText());
    CJString keep("-1/2\\3?123-321");
    // The argument is a set of characters, not a word: each character found in it stays, with its
    // order and repeats, and the others go.
    keep.KeepOnly("123");
    EXPECT_STREQ("123123321", keep.GetText());
    CJString dashes("-A-B-C-1-2-3-");
    dashes.ReplaceChar('-', ' ');
    EXPECT_STREQ(" A B C 1 2 3 ", dashes.GetText());
    // Only A to Z and a to z change case. The byte 0xE9 stays as it is in both directions,
    // although it is a letter in Latin-1.
    CJString mixed("abcXYZ\xE9");
    mixed.MakeUpper();
    EXPECT_STREQ("ABCXYZ\xE9", mixed.GetText());
    mixed.MakeLower();
    EXPECT_STREQ("abcxyz\xE9", mixed.GetText());
}

TEST(JStringTrim, SixteenBitStringsAreHandledCharacterByCharacter)
{
    // 0x4E2D consists of the bytes 0x4E, an 'N', and 0x2D, a '-'. Steps that worked on bytes
    // instead of characters could change half of it, so it is followed through trimming, case
    // change and replacement.
    CJString w(u" a\u4E2D b ");
    w.TrimLeft();
    w.TrimRight();
    EXPECT_EQ((std::vector<uint16_t>{'a', 0x4E2D, ' ', 'b'}), Chars(w));
    w.RemoveWhitespace();
    w.MakeUpper();
    EXPECT_EQ((std::vector<uint16_t>{'A', 0x4E2D, 'B'}), Chars(w));
    w.ReplaceChar(0x4E2D, '-');
    EXPECT_EQ((std::vector<uint16_t>{'A', '-', 'B'}), Chars(w));
    w.KeepOnly("AB");
    EXPECT_EQ((std::vector<uint16_t>{'A', 'B'}), Chars(w));

    CJString n("a-b");
    n.ReplaceChar('-', 0x2014); // a character above 255 widens
    EXPECT_EQ((std::vector<uint16_t>{'a', 0x2014, 'b'}), Chars(n));
}

TEST(JStringTrim, PrefixAndSuffixIgnoringCase)
{
    CJString s("abc123");
    EXPECT_TRUE(s.RemovePrefixNoCase("ABC"));
    EXPECT_STREQ("123", s.GetText());
    EXPECT_TRUE(s.RemovePrefixNoCase("")); // an empty prefix counts as found
    EXPECT_STREQ("123", s.GetText());
    // A prefix longer than the remaining "123" is refused and the text is left alone.
    EXPECT_FALSE(s.RemovePrefixNoCase("1234"));

    CJString file("File.txt");
    EXPECT_TRUE(file.RemoveSuffixNoCase(".TXT"));
    EXPECT_STREQ("File", file.GetText());
    // Unlike an empty prefix, an empty suffix counts as not found. Code that relies on the result
    // has to treat the two differently.
    EXPECT_FALSE(file.RemoveSuffixNoCase(""));
    EXPECT_FALSE(file.RemoveSuffixNoCase("LongerFile"));
    CJString w(u"Name.ZIP");
    // The suffix may have another width than the string; here 8-bit ".zip" matches the end of a
    // 16-bit name.
    EXPECT_TRUE(w.RemoveSuffixNoCase(CJString(".zip")));
    EXPECT_EQ(4u, w.GetLength());
}

TEST(JStringTrim, SplitAt)
{
    CJString left, right;
    // The split is at the first separator, which goes into neither half, so the later '=' stays in
    // the right one.
    CJString("key=value=x").SplitAt(left, right, '=');
    EXPECT_STREQ("key", left.GetText());
    EXPECT_STREQ("value=x", right.GetText());
    // Without a separator the whole text goes left. The right output still holds "value=x" from
    // the call above and must be cleared.
    CJString("novalue").SplitAt(left, right, '=');
    EXPECT_STREQ("novalue", left.GetText());
    EXPECT_TRUE(right.IsEmpty());
}

// ---- lists and paths -----------------------------------------------------------------------

TEST(JStringPath, SeparatedLists)
{
    CJString list;
    // A separator is written only between two items that have text: none before the first item,
    // and an empty item adds neither itself nor a separator. The separator belongs to the call, so
    // the last item can be joined differently.
    list.AppendWithSeparator(", ", "a");
    list.AppendWithSeparator(", ", "");
    list.AppendWithSeparator(", ", CJString("b"));
    list.AppendWithSeparator(CJString(" & "), CJString("c"));
    EXPECT_STREQ("a, b & c", list.GetText());
}

TEST(JStringPath, AppendPathAndMakePath)
{
    // A slash is added only where one is missing, and not after an empty folder, as "/File" would
    // be an absolute path.
    const char* folders[] = {"Folder/", "Folder", ""};
    const char* results[] = {"Folder/File", "Folder/File", "File"};
    for (int i = 0; i < 3; ++i) {
        CJString path(folders[i]);
        path.AppendPath("File");
        EXPECT_STREQ(results[i], path.GetText());
    }
    CJString p("Dir");
    // A null name still adds the slash. The next call finds it there and adds no second one. The
    // cast selects the const char* form.
    p.AppendPath((const char*)nullptr);
    EXPECT_STREQ("Dir/", p.GetText());
    p.AppendPath("abcdef", 3);
    EXPECT_STREQ("Dir/abc", p.GetText());
    p.AppendPath(CJString("x"));
    EXPECT_STREQ("Dir/abc/x", p.GetText());

    CJString made;
    made.MakePath("Levels", "Set");
    EXPECT_STREQ("Levels/Set", made.GetText());
    made.MakePath("Levels/", "Set", ".dat");
    EXPECT_STREQ("Levels/Set.dat", made.GetText());
    made.MakePath(made.GetText(), "More"); // the folder may be this string's own text
    EXPECT_STREQ("Levels/Set.dat/More", made.GetText());
}

TEST(JStringPath, AssetPaths)
{
    CJString path;
    // The last part of the asset name gets a '-' in front and becomes the folder that holds the
    // file: "Characters/Hero" turns into "Characters/-Hero".
    path.MakeAssetFilePath("Models", "Characters/Hero", "Properties", ".txt");
    EXPECT_STREQ("Models/Characters/-Hero/Properties.txt", path.GetText());
    path.MakeAssetFilePath("Models", "Hero", "Properties", ".txt");
    EXPECT_STREQ("Models/-Hero/Properties.txt", path.GetText());
    // Here the marked last part is the file name itself. A backslash in the asset name also
    // separates parts and is written as a slash, so "A/B\Hero" becomes "A/B/-Hero".
    path.MakeAssetPath("Models", "A/B\\Hero", ".seq");
    EXPECT_STREQ("Models/A/B/-Hero.seq", path.GetText());
    path.MakeAssetPath("Models", "Hero", nullptr);
    EXPECT_STREQ("Models/-Hero", path.GetText());
}

TEST(JStringPath, SplitPath)
{
    // The path is cut at the last separator of either kind, which is dropped; separators further
    // left stay as written. Without one the whole path is the file name.
    const struct {
        const char* m_Path;
        const char* m_Folder;
        const char* m_File;
    } cases[] = {
        {"Name.txt", "", "Name.txt"},
        {"Folder/", "Folder", ""},
        {"a/b\\c.txt", "a/b", "c.txt"},
        {"a\\b/c", "a\\b", "c"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        // The outputs start with old text, so a case that expects an empty part fails if the
        // output is left untouched.
        CJString folder("old"), file("old");
        CJString(c.m_Path).SplitPath(&folder, &file);
        EXPECT_STREQ(c.m_Folder, folder.GetText()) << c.m_Path;
        EXPECT_STREQ(c.m_File, file.GetText()) << c.m_Path;
        CJString::SplitPath(c.m_Path, &folder, nullptr);
        EXPECT_STREQ(c.m_Folder, folder.GetText()) << c.m_Path;
    }
    CJString self("dir/name");
    self.SplitPath(&self, nullptr); // an output may be the string itself
    EXPECT_STREQ("dir", self.GetText());
}

// ---- carrier of 16-bit text ----------------------------------------------------------------

TEST(JStringCarrier, RoundTripThroughEightBitText)
{
    CJString wide(u"\u0041\u01F4");
    CJString carried;
    // A character above 255 sends the whole text into the section, the plain 'A' included, with
    // four upper-case hex digits each: 0x0041 and 0x01F4 give "004101F4".
    CJString::ToNarrowWithUnicodeHex(carried, wide);
    EXPECT_FALSE(carried.IsWide());
    EXPECT_STREQ("UNICODE-HEX<004101F4>", carried.GetText());
    carried.DecodeUnicodeHex();
    EXPECT_TRUE(carried.IsWide());
    EXPECT_EQ(0, carried.Compare(wide));
    EXPECT_EQ((std::vector<uint16_t>{0x41, 0x1F4}), Chars(carried));
}

TEST(JStringCarrier, NarrowAndNarrowableStrings)
{
    CJString narrow("plain");
    CJString out;
    CJString::ToNarrowWithUnicodeHex(out, narrow);
    // An 8-bit string needs no carrier, so the output takes over the same buffer instead of a
    // copy.
    EXPECT_EQ(narrow.GetStringBuffer(), out.GetStringBuffer());
    CJString wideLow(u"caf\u00E9");
    // The string is 16-bit, but its highest character, 0xE9, fits in 8 bits. It is narrowed
    // directly and no section is written.
    CJString::ToNarrowWithUnicodeHex(out, wideLow);
    EXPECT_FALSE(out.IsWide());
    EXPECT_STREQ("caf\xE9", out.GetText());
    CJString::ToNarrowWithUnicodeHex(wideLow, wideLow); // output may be the input
    EXPECT_STREQ("caf\xE9", wideLow.GetText());
}

TEST(JStringCarrier, DecodingKeepsTextOutsideTheSections)
{
    CJString s("Testing 1UNICODE-HEX<3200>3");
    s.DecodeUnicodeHex();
    EXPECT_TRUE(s.IsWide());
    EXPECT_EQ((std::vector<uint16_t>{'T', 'e', 's', 't', 'i', 'n', 'g', ' ', '1', 0x3200, '3'}), Chars(s));

    CJString two("UNICODE-HEX<4E2D>-UNICODE-HEX<00410042>");
    two.DecodeUnicodeHex();
    EXPECT_EQ((std::vector<uint16_t>{0x4E2D, '-', 'A', 'B'}), Chars(two));

    // Without the closing '>' there is no section: the text stays as it was, and the string stays
    // 8-bit.
    CJString unclosed("a UNICODE-HEX<4E2D");
    unclosed.DecodeUnicodeHex();
    EXPECT_FALSE(unclosed.IsWide());
    EXPECT_STREQ("a UNICODE-HEX<4E2D", unclosed.GetText());

    CJString extra("UNICODE-HEX<4E2D41>"); // digits beyond a multiple of four are dropped
    extra.DecodeUnicodeHex();
    EXPECT_EQ((std::vector<uint16_t>{0x4E2D}), Chars(extra));

    CJString wide(u"UNICODE-HEX<0041>");
    wide.DecodeUnicodeHex(); // only 8-bit strings are decoded
    // All 17 characters are still there: 12 of the opening, 4 digits and the '>'.
    EXPECT_EQ(17u, wide.GetLength());
}

// Decoded text is searched again as if from the start: characters it gives
// may complete an opening begun before the section, or be one themselves.
TEST(JStringCarrier, DecodedTextThatFormsASectionIsDecodedAgain)
{
    // In the first case the digits spell the opening "UNICODE-HEX<", which joins the following
    // "0041>" to form a new section that gives 'A'. The last case gives no characters at all, yet
    // the string must become 16-bit like the others.
    const struct {
        const char*           m_Text;
        std::vector<uint16_t> m_Chars;
    } cases[] = {
        // the decoded text is itself a whole section
        {"UNICODE-HEX<0055004E00490043004F00440045002D004800450058003C>0041>x", {'A', 'x'}},
        // the decoded "<" completes an opening that started before the section
        {"UNICODE-HEXUNICODE-HEX<003C>0042>", {'B'}},
        // a zero character ends what a section gives
        {"aUNICODE-HEX<004100000042>b", {'a', 'A', 'b'}},
        {"UNICODE-HEX<>", {}},
    };
    for (const auto& c : cases) {
        CJString s(c.m_Text);
        s.DecodeUnicodeHex();
        EXPECT_TRUE(s.IsWide()) << c.m_Text;
        EXPECT_EQ(c.m_Chars, Chars(s)) << c.m_Text;
    }
}

// A value made of very many sections (long localised texts, damaged files)
// decodes every one of them in a single pass.
TEST(JStringCarrier, ManySectionsDecodeInOrder)
{
    // With this many sections, a decoder that went back to the start of the text or moved the
    // whole rest after each one would do work that grows with the square of the count.
    const unsigned int sections = 60000;
    std::string text;
    for (unsigned int i = 0; i < sections; ++i)
        text += i % 2 ? "UNICODE-HEX<4E2D>," : "UNICODE-HEX<0041>,";
    CJString s(text.c_str());
    s.DecodeUnicodeHex();
    // Each section gives one character and is followed by a comma, so section i lands at 2 * i and
    // its comma right behind it. ASSERT stops at the first wrong place instead of reporting
    // thousands.
    ASSERT_EQ(2 * sections, s.GetLength());
    for (unsigned int i = 0; i < sections; ++i) {
        ASSERT_EQ(i % 2 ? 0x4E2D : 'A', s.GetAt(2 * i)) << i;
        ASSERT_EQ(',', s.GetAt(2 * i + 1)) << i;
    }
}

// ---- time texts ----------------------------------------------------------------------------

// Cutting to a number of characters keeps a surrogate pair whole or leaves it out.
TEST(JStringCut, LeftWholeCharactersNeverSplitsASurrogatePair)
{
    struct Case {
        const char16_t* m_Text;
        unsigned int    m_Count;
        const char16_t* m_Expected;
    };
    // U+1F41F takes two 16-bit units, so the count is in units, not in visible characters: in "a",
    // the pair and "b", a count of 2 falls inside the pair and 3 falls behind it. A count above
    // the length gives the whole text.
    const Case cases[] = {
        { u"Zo\u00EB", 2, u"Zo" },
        { u"Zo\u00EB", 16, u"Zo\u00EB" },
        { u"\u0141ucja", 3, u"\u0141uc" },
        { u"a\U0001F41Fb", 2, u"a" },                // between the halves: the pair goes
        { u"a\U0001F41Fb", 3, u"a\U0001F41F" },
        { u"\U0001F41F", 1, u"" },
        { u"\U0001F41F", 0, u"" },
        { u"a\xDC00\xDC00", 2, u"a\xDC00" },         // lone halves are cut like any unit
    };
    for (const Case& c : cases) {
        const CJString cut = LeftWholeCharacters(CJString(c.m_Text), c.m_Count);
        const CJString expected(c.m_Expected);
        EXPECT_EQ(expected.GetLength(), cut.GetLength()) << c.m_Count;
        EXPECT_EQ(0, cut.Compare(expected)) << c.m_Count;
    }
    // 8-bit text stays 8-bit and is shared when whole.
    const CJString narrow("Ren\xE9");
    EXPECT_FALSE(LeftWholeCharacters(narrow, 3).IsWide());
    EXPECT_STREQ("Ren", LeftWholeCharacters(narrow, 3).GetText());
    // EXPECT_EQ on two char pointers compares the addresses, so this checks that the buffer is the
    // same one, not just that the text is equal.
    EXPECT_EQ(narrow.GetText(), LeftWholeCharacters(narrow, 4).GetText());
}

TEST(JStringTime, ClockTimesAndDurations)
{
    // The clock drops fractions and lets the hours run past 24. The duration changes its form with
    // size: exactly 3600 seconds is still "60:00", 3725 shows hours, exactly 86400 is still
    // "24:00:00s", and 90061 = 86400 + 3600 + 60 + 1 shows days, hours and minutes without the
    // last second.
    const struct {
        double      m_Seconds;
        const char* m_Clock;
        const char* m_Duration;
    } cases[] = {
        {3725, "01:02:05", "1:02:05s"},
        {65, "00:01:05", "1:05"},
        {59.5, "00:00:59", "0:59"},
        {3600, "01:00:00", "60:00"},
        {86400, "24:00:00", "24:00:00s"},
        {90061, "25:01:01", "1d 1:01m"},
        {0, "00:00:00", "0:00"},
    };
    for (const auto& c : cases) {
        CJString clock, duration;
        CJString::FormatClockTime(c.m_Seconds, clock);
        CJString::FormatDuration(c.m_Seconds, duration);
        EXPECT_STREQ(c.m_Clock, clock.GetText()) << c.m_Seconds;
        EXPECT_STREQ(c.m_Duration, duration.GetText()) << c.m_Seconds;
    }
    CJString huge;
    CJString::FormatDuration(1e30, huge); // out of range: held at the largest day count, no crash
    // Only the first 12 characters are compared, the ten digits, the 'd' and the space, so what
    // follows the day count is left open.
    EXPECT_EQ(0, strncmp("2147483647d ", huge.GetText(), 12));
}
