// File names as a folder gives them: any bytes. Their text (UTF-8, else Latin-1) and the
// comparison that ignores case must read no byte past a name's end, give a well-formed name back
// unchanged when it is made again from its text, and order names consistently, a name in UTF-8
// and in Latin-1 being the same name. The input is up to three names split at zero bytes; all of
// it, read as 16-bit units, is also text to make a name from.
#include "FileNameLetters.h"
#include "FileNameText.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

// A broken promise ends the run, and libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                \
    do {                                                                                     \
        if (!(condition)) {                                                                  \
            fprintf(stderr, "broken: %s (line %d)\n", #condition, __LINE__);                \
            abort();                                                                         \
        }                                                                                    \
    } while (0)

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

// A name alone in a block of its own length, so that a read past its end is caught.
struct CName
{
    explicit CName(const std::string& bytes) : m_Block(new char[bytes.size() + 1])
    {
        memcpy(m_Block, bytes.c_str(), bytes.size() + 1);
    }
    ~CName()                                { delete[] m_Block; }
    CName(const CName&) = delete;
    CName& operator=(const CName&) = delete;
    const char* Get() const                 { return m_Block; }

    char* m_Block;
};

// The name's Latin-1 spelling: one byte a letter. False when a letter is beyond Latin-1.
bool Latin1Spelling(const CJString& text, std::string& bytes)
{
    bytes.clear();
    for (unsigned i = 0; i < text.GetLength(); ++i) {
        const uint32_t letter = text.GetAt(i);
        if (letter > 0xFF)
            return false;
        bytes += char(letter);
    }
    return true;
}

// One name: its text, the name made again from that text, and the name against both spellings.
// Answers the UTF-8 spelling.
std::string CheckName(const char* name)
{
    const CJString text = TextFromFileName(name);
    const bool utf8 = IsUtf8FileName(name);
    const CName again(FileNameFromText(text).GetText());
    FUZZ_CHECK(CanBeFileName(text));
    if (utf8)
        FUZZ_CHECK(strcmp(again.Get(), name) == 0);
    else
        FUZZ_CHECK(!text.IsWide() && strcmp(text.GetText(), name) == 0);
    FUZZ_CHECK(IsUtf8FileName(again.Get()));
    FUZZ_CHECK(TextFromFileName(again.Get()).Compare(text) == 0);

    FUZZ_CHECK(CompareFileNamesIgnoringCase(name, name) == 0);
    FUZZ_CHECK(SameFileNameIgnoringCase(name, again.Get()));
    // The Latin-1 spelling is the same name, unless those bytes happen to be UTF-8 themselves
    // (then they are read as other letters).
    std::string latin1;
    if (Latin1Spelling(text, latin1) && !IsUtf8FileName(latin1.c_str())) {
        const CName spelled(latin1);
        FUZZ_CHECK(SameFileNameIgnoringCase(name, spelled.Get()));
        FUZZ_CHECK(SameFileNameIgnoringCase(spelled.Get(), again.Get()));
    }
    return again.Get();
}

// Two names: the comparison is antisymmetric, agrees with equality, and goes by letters alone,
// so the UTF-8 spellings order the same way.
void CheckPair(const char* a, const char* b, const std::string& utf8A, const std::string& utf8B)
{
    const int order = Sign(CompareFileNamesIgnoringCase(a, b));
    FUZZ_CHECK(order == -Sign(CompareFileNamesIgnoringCase(b, a)));
    FUZZ_CHECK(SameFileNameIgnoringCase(a, b) == (order == 0));
    FUZZ_CHECK(SameFileNameIgnoringCase(b, a) == (order == 0));
    FUZZ_CHECK(order == Sign(CompareFileNamesIgnoringCase(utf8A.c_str(), utf8B.c_str())));
}

// The bytes as 16-bit text (no zero unit): the name made of it is well-formed UTF-8, and text
// that can be a file name comes back whole.
void CheckText(const uint8_t* data, size_t size)
{
    std::vector<uint16_t> units;
    for (size_t i = 0; i + 1 < size; i += 2) {
        const uint16_t unit = uint16_t(data[i] << 8 | data[i + 1]);
        if (unit != 0)
            units.push_back(unit);
    }
    units.push_back(0);
    const CJString text(units.data());
    const CName name(FileNameFromText(text).GetText());
    FUZZ_CHECK(IsUtf8FileName(name.Get()));
    if (CanBeFileName(text))
        FUZZ_CHECK(TextFromFileName(name.Get()).Compare(text) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> names(3);
    size_t n = 0;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            if (++n == names.size())
                break;
            continue;
        }
        names[n] += char(data[i]);
    }
    const CName a(names[0]), b(names[1]), c(names[2]);
    const std::string utf8A = CheckName(a.Get());
    const std::string utf8B = CheckName(b.Get());
    const std::string utf8C = CheckName(c.Get());
    CheckPair(a.Get(), b.Get(), utf8A, utf8B);
    CheckPair(b.Get(), c.Get(), utf8B, utf8C);
    CheckPair(a.Get(), c.Get(), utf8A, utf8C);
    // An order: a before or with b, and b before or with c, puts a before or with c.
    const int ab = CompareFileNamesIgnoringCase(a.Get(), b.Get());
    const int bc = CompareFileNamesIgnoringCase(b.Get(), c.Get());
    if (ab <= 0 && bc <= 0)
        FUZZ_CHECK(CompareFileNamesIgnoringCase(a.Get(), c.Get()) <= 0);
    CheckText(data, size);
    return 0;
}
