// The translation table read from "Local.txt".
#include "LocalizedTextTable.h"

#include "Console.h"
#include "TrackedAllocator.h"
#include "File.h"
#include "FileSystem.h"
#include "LocalizedString.h"
#include "StringParse.h"

#include <assert.h>
#include <stdlib.h>
#include <string.h>
#include <algorithm>

namespace {

const char kThisFile[] = "Source/RequiredCode/LocalizedString";

const char kEnglishPrefix[] = "ENGLISH: ";
const char kLocalizedPrefix[] = "LOCALIZED: ";
const uint32_t kEnglishPrefixLength = 9;
const uint32_t kLocalizedPrefixLength = 11;
const char kEndMark[] = "[END]";
const uint32_t kEndMarkLength = 5;
const uint32_t kCapacityStep = 10;
const char kErrorTitle[] = "Error in localization text";

bool StartsWithNoCase(const CJString& line, const char* prefix, uint32_t length)
{
    return line.CompareNoCaseN(prefix, length) == 0;
}

// The key of a text in the table: the text, and "[END] (comment)" when it has a comment.
CJString MakeKey(const CJString& text, const char* comment)
{
    CJString key = text;
    if (comment && *comment) {
        key += kEndMark;
        key.AppendFormat(" (%s)", comment);
    }
    return key;
}

CJString MakeExpectedLineMessage(const char* prefix, const CJString& line)
{
    CJString message("Was expecting to find a line starting with \"");
    message += prefix;
    message += "\" but instead found \"";
    message += line;
    message += "\".  ";
    return message;
}

// A placeholder of an English text starting at index start: "%x[Name]" up to the next "]", or
// "%" and the character after it. Answers its end (exclusive), or 0 for a "%" that is no
// placeholder ("100% sure", "50%.") and -1 for a "%x[" without its "]".
int32_t FindPlaceholderEnd(const CJString& english, uint32_t start)
{
    uint32_t length = english.GetLength();
    if (start + 2 < length && english.GetAt(start + 2) == '[') {
        int32_t close = english.Find(uint16_t(']'), start + 3);
        return close < 0 ? -1 : close + 1;
    }
    if (start + 1 >= length)
        return int32_t(start + 1);      // a "%" at the very end stands for itself
    uint16_t next = english.GetAt(start + 1);
    if (next == ' ' || next == ',' || next == '.')
        return 0;
    return int32_t(start + 2);
}

// Writes the text as UTF-16 big-endian units, for appending to a 16-bit "Local.txt".
void WriteWideUnits(CFile& file, const CJString& text)
{
    uint32_t length = text.GetLength();
    for (uint32_t i = 0; i < length; ++i) {
        uint16_t unit = text.GetAt(i);
        uint8_t bytes[2] = { uint8_t(unit >> 8), uint8_t(unit) };
        file.Write(bytes, 2);
    }
}

} // namespace

// Constant-initialised: the table works before any static initialiser has run.
#if defined(__clang__)
[[clang::require_constant_initialization]]
#else
__constinit
#endif
CLocalizedTextTable g_LocalizedTextTable;
int32_t g_bCheckLocalizationTokens = 1;

// ---------------------------------------------------------------------------------------------
// CTranslatableString
// ---------------------------------------------------------------------------------------------

void CTranslatableString::Translate()
{
    m_Translated = m_English;
    g_LocalizedTextTable.Lookup(m_Translated, nullptr);
    g_LocalizedTextTable.CheckTokens(-1, m_English, m_Translated);
}

// ---------------------------------------------------------------------------------------------
// CLocalizedTextTable: loading
// ---------------------------------------------------------------------------------------------

CLocalizedTextTable::~CLocalizedTextTable()
{
    delete[] m_Pairs;
}

void CLocalizedTextTable::Clear()
{
    delete[] m_Pairs;
    m_Pairs = nullptr;
    m_Count = 0;
    m_Capacity = 0;
    m_Error = 0;
    m_FoundByDataSearch = 0;
    m_FileName[0] = 0;
}

const CLocalizedTextPair& CLocalizedTextTable::GetPair(uint32_t index) const
{
    assert(index < m_Count);
    return m_Pairs[index];
}

bool CLocalizedTextTable::Load(const char* fileName)
{
    m_Error = 0;
    m_FoundByDataSearch = 0;
    if (fileName != m_FileName) {
        strncpy(m_FileName, fileName, sizeof(m_FileName) - 1);
        m_FileName[sizeof(m_FileName) - 1] = 0;
    }

    CFile file;
    if (!file.Open(m_FileName, FILE_READ | FILE_ABSOLUTE | FILE_LOAD_INTO_MEMORY)) {
        m_FoundByDataSearch = 1;
        if (!file.Open(m_FileName, FILE_READ | FILE_LOAD_INTO_MEMORY)) {
            TranslateRegistered();
            return false;
        }
    }

    delete[] m_Pairs;
    m_Pairs = nullptr;
    m_Count = 0;
    m_Capacity = 0;
    Reserve(kCapacityStep);

    ReadEntries(file);
    if (m_Error)
        ExitFatal();       // every error has been shown by now

    Sort();
    file.Close();
    TranslateRegistered();
    return true;
}

// Collects the continuation lines of an entry: while the last line read holds no "[END]", the
// next line is appended after a line feed. A line that starts another entry is reported, and
// taken all the same. At the end of the file the line stays the last one read.
bool CLocalizedTextTable::ReadPart(CFile& file, CJString& line, CJString& text, uint32_t& lineNumber,
                                   const CJString& english)
{
    CJString next;
    while (line.Find(kEndMark) < 0 && file.ReadLine(next)) {
        line = next;
        ++lineNumber;
        if (StartsWithNoCase(line, kLocalizedPrefix, kLocalizedPrefixLength) ||
            StartsWithNoCase(line, kEnglishPrefix, kEnglishPrefixLength)) {
            ReportError("Found the begining of a new line before the previous line was properly terminated."
                        "  The previous line is mising a proper \"[END]\".", int32_t(lineNumber), english);
        }
        text += '\n';
        text += line;
    }
    return text.Find(kEndMark) >= 0;
}

void CLocalizedTextTable::ReadEntries(CFile& file)
{
    CJString line;
    uint32_t lineNumber = 0;
    const CJString noEnglish;
    while (file.ReadLine(line)) {
        ++lineNumber;
        if (!StartsWithNoCase(line, kEnglishPrefix, kEnglishPrefixLength)) {
            if (!line.IsBlank())
                ReportError(MakeExpectedLineMessage(kEnglishPrefix, line), int32_t(lineNumber), noEnglish);
            continue;
        }

        // The English part: the key is the text without a final "[END]"; whatever follows an
        // inner "[END]" (the translator's comment) stays part of the key.
        CJString key = line.Mid(kEnglishPrefixLength);
        CJString english = key;
        if (!ReadPart(file, line, key, lineNumber, english)) {
            english = key;
            ReportError("Could not find the \"[END]\" in the english version of the string\"",
                        int32_t(lineNumber), english);
        } else {
            int32_t end = key.Find(kEndMark);
            english = key.Mid(0, uint32_t(end));
            if (uint32_t(end) + kEndMarkLength == key.GetLength())
                key = english;
        }

        // The localised part follows at once; at the end of the file the last line is examined
        // again, which reports the missing "LOCALIZED: " line.
        CJString next;
        if (file.ReadLine(next)) {
            line = next;
            ++lineNumber;
        }
        if (!StartsWithNoCase(line, kLocalizedPrefix, kLocalizedPrefixLength))
            ReportError(MakeExpectedLineMessage(kLocalizedPrefix, line), int32_t(lineNumber), english);
        CJString translation;
        if (line.GetLength() > kLocalizedPrefixLength)
            translation = line.Mid(kLocalizedPrefixLength);
        if (!ReadPart(file, line, translation, lineNumber, english)) {
            ReportError("Could not find the \"[END]\" in the localized version of the string\"",
                        int32_t(lineNumber), english);
        } else {
            translation = translation.Mid(0, uint32_t(translation.Find(kEndMark)));
        }

        CheckTokens(int32_t(lineNumber), english, translation);
        Append(key, translation);
    }
}

// ---------------------------------------------------------------------------------------------
// CLocalizedTextTable: the pairs
// ---------------------------------------------------------------------------------------------

void CLocalizedTextTable::Reserve(uint32_t count)
{
    if (count <= m_Capacity)
        return;
    CLocalizedTextPair* pairs = new (kThisFile, __LINE__) CLocalizedTextPair[count];
    for (uint32_t i = 0; i < m_Count; ++i) {
        pairs[i].m_Key = m_Pairs[i].m_Key;
        pairs[i].m_Translation = m_Pairs[i].m_Translation;
    }
    delete[] m_Pairs;
    m_Pairs = pairs;
    m_Capacity = count;
}

void CLocalizedTextTable::Append(const CJString& key, const CJString& translation)
{
    if (m_Count == m_Capacity)
        Reserve(m_Capacity + kCapacityStep);
    m_Pairs[m_Count].m_Key = key;
    m_Pairs[m_Count].m_Translation = translation;
    ++m_Count;
}

void CLocalizedTextTable::Sort()
{
    std::sort(m_Pairs, m_Pairs + m_Count, [](const CLocalizedTextPair& a, const CLocalizedTextPair& b) {
        return a.m_Key.Compare(b.m_Key) < 0;
    });
}

int32_t CLocalizedTextTable::FindKey(const CJString& key) const
{
    int32_t low = 0;
    int32_t high = int32_t(m_Count) - 1;
    while (low <= high) {
        int32_t middle = low + (high - low) / 2;
        int comparison = m_Pairs[middle].m_Key.Compare(key);
        if (comparison == 0)
            return middle;
        if (comparison < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return -1;
}

// Adds a pair and keeps the table sorted: the same order a full re-sort gives, without
// sorting the whole table for every unknown text.
void CLocalizedTextTable::InsertSorted(const CJString& key, const CJString& translation)
{
    Append(key, translation);
    uint32_t i = m_Count - 1;
    while (i > 0 && m_Pairs[i - 1].m_Key.Compare(m_Pairs[i].m_Key) > 0) {
        std::swap(m_Pairs[i - 1], m_Pairs[i]);
        --i;
    }
}

// ---------------------------------------------------------------------------------------------
// CLocalizedTextTable: look-up
// ---------------------------------------------------------------------------------------------

void CLocalizedTextTable::Lookup(CJString& text, const char* comment)
{
    if (text.IsEmpty())
        return;
    if (m_Pairs) {
        CJString key = MakeKey(text, comment);
        int32_t index = FindKey(key);
        if (index >= 0) {
            text = m_Pairs[index].m_Translation;
        } else {
            InsertSorted(key, text);
            AppendBlockToFile(text, comment);
        }
    }
    if (m_Callback)
        m_Callback(text);
}

void CLocalizedTextTable::TranslateInPlace(CJString& text, const char* comment)
{
    CJString english = text;
    Lookup(text, comment);
    CheckTokens(-1, english, text);
}

void CLocalizedTextTable::TranslateRegistered()
{
    for (CLocalizedString* text = CLocalizedString::SGetFirstRegistered(); text; text = text->GetNextRegistered())
        TranslateInPlace(text->GetTextToTranslate(), text->GetComment());
}

bool CLocalizedTextTable::StartsWithControlCode(const CJString& text)
{
    return text.GetAt(0) < 4;
}

// Appends the block of an unknown text to the file it was loaded from, so that one run of the
// program produces a complete file for the translator. The file is rewritten through a
// temporary file, so a failed write leaves the old file as it was. A file that does not exist
// on disk (one found inside an archive) gets nothing.
void CLocalizedTextTable::AppendBlockToFile(const CJString& text, const char* comment)
{
    CJString path;
    GetDataPath(path, m_FileName, m_FoundByDataSearch ? 0u : uint32_t(FILE_ABSOLUTE));
    CFile oldFile;
    if (!oldFile.Open(path.GetText(), FILE_READ | FILE_ABSOLUTE | FILE_LOAD_INTO_MEMORY))
        return;
    uint32_t size = oldFile.GetSize();
    uint8_t* contents = size ? new (kThisFile, __LINE__) uint8_t[size] : nullptr;
    bool complete = oldFile.Read(contents, size) == size;
    bool wide = oldFile.IsWide();
    oldFile.Close();

    CJString english(kEnglishPrefix);
    english += text;
    english += kEndMark;
    if (comment && *comment)
        english.AppendFormat(" (%s)", comment);
    CJString localized(kLocalizedPrefix);
    localized += text;
    localized += kEndMark;

    CFile newFile;
    bool stored = false;
    if (complete && newFile.Open(path.GetText(), FILE_CREATE | FILE_WRITE | FILE_ABSOLUTE)) {
        newFile.Write(contents, size);
        if (wide) {
            CJString lines(english);
            lines += "\r\n";
            lines += localized;
            lines += "\r\n\r\n";
            WriteWideUnits(newFile, lines);
        } else {
            newFile.WriteString(english);
            newFile.NewLine();
            newFile.WriteString(localized);
            newFile.NewLine();
            newFile.NewLine();
        }
        stored = newFile.Close();
    }
    delete[] contents;
    if (!stored) {
        CJString message;
        message.Format("Could not add a new text to \"%s\"; the file was left unchanged.", path.GetText());
        ShowSystemMessage(kErrorTitle, message.GetText());
    }
}

// ---------------------------------------------------------------------------------------------
// CLocalizedTextTable: checks and reports
// ---------------------------------------------------------------------------------------------

// Named placeholders ("%d[LevelNumber]") are matched before plain ones ("%d"), so that a plain
// one never takes the "%d" out of a named one in the translation: the order of the
// placeholders in the translation is free.
void CLocalizedTextTable::CheckTokens(int32_t lineNumber, const CJString& english, const CJString& translation)
{
    if (!g_bCheckLocalizationTokens)
        return;
    CJString remaining = translation;
    uint32_t length = english.GetLength();
    for (int pass = 0; pass < 2; ++pass) {
        bool named = pass == 0;
        for (uint32_t i = 0; i < length;) {
            if (english.GetAt(i) != '%') {
                ++i;
                continue;
            }
            int32_t end = FindPlaceholderEnd(english, i);
            if (end < 0) {
                if (named)
                    ReportError("Bad string to be localized.  No closing ]", lineNumber, english);
                ++i;
                continue;
            }
            if (end == 0) {
                ++i;
                continue;
            }
            CJString token = english.Mid(i, uint32_t(end) - i);
            bool isNamed = token.GetLength() > 2 && token.GetAt(2) == '[';
            if (isNamed == named) {
                int32_t at = remaining.Find(token);
                if (at < 0) {
                    CJString message("Bad Localization.  Localized version of the string is missing the \"");
                    message += token;
                    message += "\" token";
                    ReportError(message, lineNumber, english);
                } else {
                    remaining.Delete(uint32_t(at), token.GetLength());
                }
            }
            i = uint32_t(end);
        }
    }
}

void CLocalizedTextTable::ReportError(const CJString& message, int32_t lineNumber, const CJString& english)
{
    m_Error = 1;
    CJString text;
    text.Format("Error in localization text at line %d.  ", lineNumber);
    text += message;
    if (english.IsNotEmpty()) {
        text += "  The problem occured in the line with english text of \"";
        text += english;
        text += "\"";
    }
    // The console takes 8-bit text; characters above 255 show as '*'.
    if (text.IsWide())
        text.MakeNarrow();
    ShowSystemMessage(kErrorTitle, text.GetText());
}

void RestoreRegisteredEnglish()
{
    for (CLocalizedString* text = CLocalizedString::SGetFirstRegistered(); text; text = text->GetNextRegistered())
        text->GetTextToTranslate() = text->GetEnglish();
}
