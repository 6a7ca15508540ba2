// Interface texts in the player's language: every text is written in English in the program and
// replaced at start-up by its translation from "Local.txt", where the English text is the key.
#pragma once

#include "JString.h"

#include <stdint.h>

// A function applied to every looked-up text (the game replaces "(TM)" by the trademark sign).
typedef int (*LocalizedTextCallback)(CJString& text);

// An interface text, declared at file scope by the module that shows it. It registers itself
// before main runs and holds the English text until "Local.txt" is loaded, its translation after.
// The object must live as long as the program (the registration keeps its address).
class CLocalizedString
{
public:
                        CLocalizedString(const char* english, const char* comment = nullptr);
                        CLocalizedString(const CLocalizedString&) = delete;
    CLocalizedString&   operator=(const CLocalizedString&) = delete;

    const CJString&     GetString() const       { return m_Text; }
    const char*         GetText() const         { return m_Text.GetText(); }
    const char*         GetEnglish() const      { return m_English; }
                        operator const CJString&() const { return m_Text; }

private:
    CJString            m_Text;                 // the English text until the table is loaded, then its translation
    const char*         m_English;              // the English source text; constant, not owned
};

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
    void                ReadEntries(class CFile& file);
    bool                ReadPart(class CFile& file, CJString& line, CJString& text, uint32_t& lineNumber,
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

// The switch with which the font code would make every drawn text blink; off in this system.
bool IsLocalizationDebugDisplayOn();

// Replaces every "(TM)" of the text by the trademark sign (U+2122) and answers the number of
// replacements. The game installs it as the look-up callback when it is created.
int ReplaceTrademarkText(CJString& text);
