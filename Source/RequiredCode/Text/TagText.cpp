// Tag texts of the XML-like object form.
#include "TagText.h"

#include "Debug.h"

// Builds the names and the opening and closing tags of the object form. Only MakeTagName replaces
// characters; the two tag makers insert the name as given, so callers pass it through MakeTagName
// first if it may hold a space, '?', '&' or an apostrophe.
CJString MakeTagName(const CJString& name)
{
    CJString tagName(name);
    tagName.ReplaceChar(' ', '_');
    tagName.ReplaceChar('?', '_');
    tagName.ReplaceChar('&', '_');
    tagName.ReplaceChar('\'', '_');
    return tagName;
}

void MakeOpenTag(CJString& output, const CJString& name)
{
    const CJString tagName(name); // name may be the output
    output.Empty();
    output.Reserve(tagName.GetLength() + 2);
    output += '<';
    output += tagName;
    output += '>';
}

void MakeCloseTag(CJString& output, const CJString& name)
{
    const CJString tagName(name);
    output.Empty();
    // Three more for "</" and ">": "Hello" needs 5 + 3 = 8.
    output.Reserve(tagName.GetLength() + 3);
    output += "</";
    output += tagName;
    output += '>';
}

int TagTextSelfTest(void*)
{
    CJString open, close;
    MakeOpenTag(open, "Hello");
    MakeCloseTag(close, "Hello");
    // "<Hello>" has 7 characters and "</Hello>" 8, so the answer is 15.
    return (int)(open.GetLength() + close.GetLength());
}

namespace {
struct CTagTextStartup {
    CTagTextStartup() { CallFunctionPointer(nullptr, TagTextSelfTest); }
} s_TagTextStartup;
} // namespace
