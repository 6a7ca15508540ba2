// Overlay arguments: the pair list and the substitution of placeholders.
#include "TextSubstitutionList.h"

// Collects name and value pairs and applies them to a text one after another, with single
// substitution going through a temporary list so that both ways follow the same rules.
void CTextSubstitutionList::Add(const char* name, const CJString& value)
{
    // A reused slot still holds an old pair; both fields are assigned.
    CTextSubstitution* pair = m_Pairs.AddNew();
    // A null name is stored as an empty one.
    pair->m_Name = name ? name : "";
    pair->m_Value = value;
}

void CTextSubstitutionList::AddNumber(const char* name, int32_t number)
{
    CJString grouped;
    grouped.FormatWithThousands(number);
    Add(name, grouped);
}

void AddFrameOverlayArgument(CTextSubstitutionList& list, const char* name, const CJString& value)
{
    list.Add(name, value);
}

void AddFrameOverlayNumberArgument(CTextSubstitutionList& list, const char* name, int32_t number)
{
    list.AddNumber(name, number);
}

CJString SubstituteFrameOverlayArguments(const CTextSubstitutionList& list, const CJString& text)
{
    CJString result(text);
    // Order matters: "A" to "B" followed by "B" to "C" turns "A" into "C", while the reverse order
    // leaves "B".
    for (uint32_t i = 0; i < list.GetCount(); ++i)
        result.ReplaceAll(list[i].m_Name, list[i].m_Value, 0);
    return result;
}

CJString SubstituteFrameOverlayArgument(const CJString& text, const char* name, const CJString& value)
{
    CTextSubstitutionList single;
    single.Add(name, value);
    return SubstituteFrameOverlayArguments(single, text);
}
