// The object converter registry.
#include "ObjectConverter.h"

#include "ClassInfo.h"

namespace {

// Constant-initialised, so converters constructed by static initialisers of any unit find it.
CTranslator* g_FirstTranslator = nullptr;

bool IsListed(const CTranslator* translator)
{
    for (CTranslator* t = g_FirstTranslator; t; t = t->GetNext())
        if (t == translator)
            return true;
    return false;
}

} // namespace

CTranslator::CTranslator()
    : m_pNext(nullptr)
{
    Register(this);
}

// A converter that goes away takes itself out of the list, so the list never holds a dangling
// converter.
CTranslator::~CTranslator()
{
    CTranslator** link = &g_FirstTranslator;
    while (*link && *link != this)
        link = &(*link)->m_pNext;
    if (*link)
        *link = m_pNext;
    m_pNext = nullptr;
}

void CTranslator::Register(CTranslator* translator)
{
    if (!translator || IsListed(translator))
        return;
    translator->m_pNext = g_FirstTranslator;
    g_FirstTranslator = translator;
}

CTranslator* GetFirstTranslator()
{
    return g_FirstTranslator;
}

uint32_t FindConversions(CObject* object, const CClassInfo* requiredClass,
                         CArrayPOD<CTranslator*>& translators, CArrayPOD<const char*>& texts)
{
    uint32_t found = 0;
    for (CTranslator* t = g_FirstTranslator; t; t = t->GetNext()) {
        CClassInfo* produced = nullptr;
        const char* text = t->GetConversion(object, &produced);
        if (!text || !produced || !produced->IsKindOf(requiredClass))
            continue;
        translators.Add(t);
        texts.Add(text);
        ++found;
    }
    return found;
}
