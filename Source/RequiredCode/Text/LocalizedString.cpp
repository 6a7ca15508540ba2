// Interface texts and their registration.
#include "LocalizedString.h"

namespace {

// The registered texts in registration order. Constant-initialised, so that texts registered by
// any static initialiser find the chain ready.
CLocalizedString*  g_pFirstRegistered = nullptr;
CLocalizedString** g_ppRegisteredTail = &g_pFirstRegistered;

} // namespace

CLocalizedString::CLocalizedString(const char* english, const char* comment)
    : m_Text(english), m_English(english), m_Comment(comment), m_pNextRegistered(nullptr)
{
    if (m_Text.IsEmpty())
        return;
    *g_ppRegisteredTail = this;
    g_ppRegisteredTail = &m_pNextRegistered;
}

CLocalizedString* CLocalizedString::SGetFirstRegistered()
{
    return g_pFirstRegistered;
}

bool IsLocalizationDebugDisplayOn()
{
    return false;
}

int ReplaceTrademarkText(CJString& text)
{
    static const CJString s_TrademarkSign(uint16_t(0x2122), 1);
    return int(text.ReplaceAll("(TM)", s_TrademarkSign));
}
