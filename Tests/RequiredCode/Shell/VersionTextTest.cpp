// The version texts, in English and with translations of "Build" that move the number.
#include "VersionText.h"

#include "LocalizedString.h"

#include <gtest/gtest.h>

#include <string.h>

namespace {

// Gives the registered "Build" text a translation for the life of the scope.
class CBuildTranslation
{
public:
    // Walks the linked list of registered strings and writes the translation through the reference
    // that GetTextToTranslate returns. If no English text equals "Build", m_Text stays null.
    explicit CBuildTranslation(const char* translation)
    {
        for (CLocalizedString* text = CLocalizedString::SGetFirstRegistered(); text;
             text = text->GetNextRegistered()) {
            if (strcmp(text->GetEnglish(), "Build") == 0) {
                m_Text = text;
                text->GetTextToTranslate() = translation;
            }
        }
    }
    // The registered string outlives this object, so the English text goes back before the next
    // case or test reads it.
    ~CBuildTranslation()
    {
        if (m_Text)
            m_Text->GetTextToTranslate() = m_Text->GetEnglish();
    }
    bool Found() const { return m_Text != nullptr; }

private:
    CLocalizedString* m_Text = nullptr;
};

// The line starts as "unchanged" to show that GetVersionText replaces the text instead of adding
// to it.
TEST(VersionTextTest, TheEnglishTexts)
{
    EXPECT_STREQ("Marlowind", GetProductName().GetText());
    CJString line("unchanged");
    EXPECT_TRUE(GetVersionText(line));
    EXPECT_STREQ("1.3 Build 24", line.GetText());
    CJString full;
    GetFullVersionText(full);
    EXPECT_STREQ("Marlowind Version 1.3 Build 24", full.GetText());
}

struct TranslationCase
{
    const char* m_Build;
    const char* m_Line;
    const char* m_Full;
};

TEST(VersionTextTest, ATranslationMayPlaceTheNumberItself)
{
    // The two texts treat a placeholder differently. With "(Nr. %d)" the line puts 24 at the
    // translation's own %d and leaves the later %d as plain text, while the full text keeps the
    // translation as written and puts 24 after it. Likewise "100%%" becomes "100%" only in the
    // line.
    const TranslationCase cases[] = {
        {"Bau", "1.3 Bau 24", "Marlowind Version 1.3 Bau 24"},
        {"(Nr. %d)", "1.3 (Nr. 24) %d", "Marlowind Version 1.3 (Nr. %d) 24"},
        {"%u-Stand", "1.3 %u-Stand 24", "Marlowind Version 1.3 %u-Stand 24"},
        {"100%% Build", "1.3 100% Build 24", "Marlowind Version 1.3 100%% Build 24"},
    };
    for (const TranslationCase& c : cases) {
        SCOPED_TRACE(c.m_Build);
        // Made anew in each pass, so its destructor restores English before the next translation
        // is set.
        CBuildTranslation translation(c.m_Build);
        ASSERT_TRUE(translation.Found());
        CJString line;
        EXPECT_TRUE(GetVersionText(line));
        EXPECT_STREQ(c.m_Line, line.GetText());
        CJString full;
        GetFullVersionText(full);
        EXPECT_STREQ(c.m_Full, full.GetText());
    }
}

} // namespace
