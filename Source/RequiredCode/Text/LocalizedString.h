// Interface texts in the player's language: every text is written in English in the program and
// replaced at start-up by its translation (LocalizedTextTable.h reads "Local.txt", where the
// English text is the key, and translates every registered text).
#pragma once

#include "JString.h"

#include <stdint.h>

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

    // The registered texts (those not empty), in registration order, for the translation table.
    static CLocalizedString* SGetFirstRegistered();
    CLocalizedString*   GetNextRegistered() const { return m_pNextRegistered; }
    const char*         GetComment() const      { return m_Comment; }
    CJString&           GetTextToTranslate()    { return m_Text; }

private:
    CJString            m_Text;                 // the English text until the table is loaded, then its translation
    const char*         m_English;              // the English source text; constant, not owned
    const char*         m_Comment;              // the translator's comment, null or empty for none
    CLocalizedString*   m_pNextRegistered;      // the text registered after this one
};

// The switch with which the font code would make every drawn text blink; off in this system.
bool IsLocalizationDebugDisplayOn();

// Replaces every "(TM)" of the text by the trademark sign (U+2122) and answers the number of
// replacements. The game installs it as the look-up callback when it is created.
int ReplaceTrademarkText(CJString& text);
