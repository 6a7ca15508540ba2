// The translation table read from "Local.txt" and the translatable values of string properties.
#pragma once

#include "JString.h"

#include <stdint.h>

class CFile;

// A function applied to every looked-up text (the game replaces "(TM)" by the trademark sign).
typedef int (*LocalizedTextCallback)(CJString& text);

// The value of a localisable string property: the English text as stored, and its translation.
class CTranslatableString
{
public:
                        CTranslatableString() {}
                        CTranslatableString(const CJString& english, const CJString& translated)
                            : m_English(english), m_Translated(translated) {}

    const CJString&     GetEnglish() const      { return m_English; }
    const CJString&     GetTranslated() const   { return m_Translated; }
    void                SetEnglish(const CJString& english) { m_English = english; }
    // The translation becomes the English text looked up in the table (no comment), and its
    // placeholders are checked against the English text.
    void                Translate();

private:
    CJString            m_English;              // the text as stored in files
    CJString            m_Translated;           // what is shown
};

// One entry of the table: the key (English text, with "[END] (comment)" when it has a comment)
// and its translation.
struct CLocalizedTextPair
{
    CJString            m_Key;
    CJString            m_Translation;
};

// The translation table read from "Local.txt". One process-wide instance, g_LocalizedTextTable;
// its fields are all plain values so that it is usable from any static initialiser.
class CLocalizedTextTable
{
public:
    constexpr           CLocalizedTextTable() {}
                        ~CLocalizedTextTable();
                        CLocalizedTextTable(const CLocalizedTextTable&) = delete;
    CLocalizedTextTable& operator=(const CLocalizedTextTable&) = delete;

    // Reads the table, then translates every registered text in place. False when the file
    // cannot be found (the program then runs in English); a file with format errors is reported
    // error by error and then ends the process with exit code -1.
    bool                Load(const char* fileName);
    // Replaces the text by its translation; an unknown text is added to the table and appended
    // to the file. Then applies the look-up callback. An empty text is left alone.
    void                Lookup(CJString& text, const char* comment);
    void                TranslateInPlace(CJString& text, const char* comment);   // Lookup, then CheckTokens
    void                TranslateRegistered();
    // Every placeholder of the English text ("%d", "%d[LevelNumber]", ...) must occur in the
    // translation, once per use; extra ones and another order are accepted. Reports what is missing.
    void                CheckTokens(int32_t lineNumber, const CJString& english, const CJString& translation);
    void                ReportError(const CJString& message, int32_t lineNumber, const CJString& english);
    void                SetLookupCallback(LocalizedTextCallback callback) { m_Callback = callback; }
    LocalizedTextCallback GetLookupCallback() const { return m_Callback; }

    static bool         StartsWithControlCode(const CJString& text);  // first character below 4

    bool                IsLoaded() const        { return m_Pairs != nullptr; }
    bool                HasErrors() const       { return m_Error != 0; }
    uint32_t            GetCount() const        { return m_Count; }
    const CLocalizedTextPair& GetPair(uint32_t index) const;
    // Forgets the pairs, the file and the error state; the callback stays.
    void                Clear();

private:
    void                ReadEntries(CFile& file);
    bool                ReadPart(CFile& file, CJString& line, CJString& text, uint32_t& lineNumber,
                                 const CJString& english);
    void                Reserve(uint32_t count);
    void                Append(const CJString& key, const CJString& translation);
    void                Sort();
    int32_t             FindKey(const CJString& key) const;
    void                InsertSorted(const CJString& key, const CJString& translation);
    void                AppendBlockToFile(const CJString& text, const char* comment);

    char                m_FileName[256] = {};           // the name last loaded
    int32_t             m_FoundByDataSearch = 0;        // opened through the data folder, not by its plain name
    uint32_t            m_Count = 0;                    // pairs in use
    uint32_t            m_Capacity = 0;                 // pairs allocated; grows by 10
    CLocalizedTextPair* m_Pairs = nullptr;              // sorted by key after a load; null until a load
    int32_t             m_Error = 0;                    // set by every reported error
    LocalizedTextCallback m_Callback = nullptr;         // applied to every looked-up text
};

extern CLocalizedTextTable g_LocalizedTextTable;

// While 0, CheckTokens compares and reports nothing. 1 at start.
extern int32_t g_bCheckLocalizationTokens;


// Every registered interface text back to its English text, as before the table was loaded.
// Test runs call it between tests; the game never does.
void RestoreRegisteredEnglish();
