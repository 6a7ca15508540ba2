// What the object-list tests share: item files written together with their folders, the object
// text of an item, and the names a list holds in order.
#pragma once

#include "ZipTestSupport.h"

#include <stdint.h>

#include <string>
#include <vector>

namespace ObjectListTestSupport {

inline void WriteFile(const std::string& path, const std::string& text)
{
    size_t slash = path.rfind('/');
    if (slash != std::string::npos)
        ZipTestSupport::MakeFolders(path.substr(0, slash));
    ZipTestSupport::WriteDiskFile(path, text);
}

// An object of the class with no properties, or with one extra line.
inline std::string ItemText(const char* className, const char* extraLine = nullptr)
{
    std::string text = std::string(className) + "\r\n{\r\n";
    if (extraLine)
        text += std::string("\t") + extraLine + "\r\n";
    return text + "}\r\n";
}

template <class TList>
std::vector<std::string> Names(TList& list)
{
    std::vector<std::string> names;
    for (uint32_t i = 0; i < list.GetCount(); ++i)
        names.push_back(list.GetName(i));
    return names;
}

} // namespace ObjectListTestSupport
