// Disk data of the game object's tests: it lies in "Data" below the per-user folder, which is the
// working folder once the game object has mounted the data. Texts and solid pictures are written
// there together with the folders on their way.
#pragma once

#include "ImageFileTestSupport.h"

#include "HalUnix.h"

#include <stdint.h>
#include <sys/stat.h>

#include <string>

namespace DataFolderTestSupport {

inline std::string DataPath(const std::string& name)
{
    return std::string(GetUserDataFolder()) + "/Data/" + name;
}

// The folders on the path, not its last part.
inline void MakeFolders(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        mkdir(path.substr(0, slash).c_str(), 0700);
}

inline void WriteText(const std::string& name, const std::string& text)
{
    const std::string path = DataPath(name);
    MakeFolders(path);
    ImageFileTestSupport::WriteBytes(path, ImageFileTestSupport::Bytes(text.begin(), text.end()));
}

// A 32-bit TGA picture of one colour (0xRRGGBB).
inline void WritePicture(const std::string& name, int width, int height, uint32_t rgb)
{
    const std::string path = DataPath(name);
    MakeFolders(path);
    ImageFileTestSupport::WriteBytes(path, ImageFileTestSupport::SolidTga(uint32_t(width), uint32_t(height),
                                                                          uint8_t(rgb >> 16), uint8_t(rgb >> 8),
                                                                          uint8_t(rgb)));
}

} // namespace DataFolderTestSupport
