// The values that fill the placeholders of overlay texts: a list of name and value pairs that the
// code drawing an overlay set collects, and the substitution that applies them to a text.
#pragma once

#include "JString.h"
#include "List.h"

#include <stdint.h>

// The pairs in the order they were added; a name may occur more than once. The caller owns the
// list (usually on its stack for one draw call); overlays only read it.
class CTextSubstitutionList
{
public:
    class CTextSubstitution
    {
    public:
        CJString        m_Name;             // the placeholder exactly as written, "%d[Score]"
        CJString        m_Value;            // the text that replaces it
    };

    // One more pair, after those already held. A name must not be empty (an empty name finds
    // nothing and so replaces nothing).
    void                Add(const char* name, const CJString& value);
    // The value is the number with "," between groups of three digits, "12,345".
    void                AddNumber(const char* name, int32_t number);

    uint32_t            GetCount() const                        { return m_Pairs.GetCount(); }
    const CTextSubstitution& operator[](uint32_t index) const   { return m_Pairs[index]; }

private:
    CList<CTextSubstitution> m_Pairs;       // in the order added
};

void        AddFrameOverlayArgument(CTextSubstitutionList& list, const char* name, const CJString& value);
void        AddFrameOverlayNumberArgument(CTextSubstitutionList& list, const char* name, int32_t number);

// The text with every pair applied in list order: each occurrence of a name, matched with case,
// is replaced by its value, and the search goes on after the inserted value, so a value is never
// searched again for the name that produced it. A later pair does see what earlier ones inserted.
CJString    SubstituteFrameOverlayArguments(const CTextSubstitutionList& list, const CJString& text);
// The text with one pair applied.
CJString    SubstituteFrameOverlayArgument(const CJString& text, const char* name, const CJString& value);
