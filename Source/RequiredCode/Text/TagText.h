// Tag texts of the XML-like object form: tag names made from class and property names, and
// their opening and closing tags.
#pragma once

#include "JString.h"

CJString MakeTagName(const CJString& name);               // ' ', '?', '&' and '\'' become '_'
void     MakeOpenTag(CJString& output, const CJString& name);  // "<" name ">"
void     MakeCloseTag(CJString& output, const CJString& name); // "</" name ">"

// The silent start-up exercise of the tag texts; answers the total length of its results.
int TagTextSelfTest(void* record);
