// Helpers of the structured property tests: object text and binary forms through memory object
// streams, and a small fixed list of names.
#pragma once

#include "File.h"
#include "MemFile.h"
#include "NetworkMessageStream.h"
#include "Object.h"
#include "ObjectFile.h"
#include "ObjectStream.h"
#include "VirtualArray.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>
#include <string>
#include <vector>

namespace structprops {

// The bytes written to a memory stream so far.
inline std::string StreamText(CObjectStream& stream)
{
    CMemFileBuf* buffer = static_cast<CMemFileBuf*>(stream.GetFileBuf());
    return std::string(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetDataSize());
}

inline void AttachWriting(CObjectStream& stream, bool trackReferences)
{
    stream.Attach(new (__FILE__, __LINE__) CMemFileBuf, FILE_CREATE | FILE_WRITE, !trackReferences);
}

// A stream that reads a copy of the bytes.
inline void AttachReading(CObjectStream& stream, const std::string& bytes, bool trackReferences)
{
    uint8_t* block = new (__FILE__, __LINE__) uint8_t[bytes.size() + 1];
    memcpy(block, bytes.data(), bytes.size());
    stream.Attach(new (__FILE__, __LINE__) CMemFileBuf(block, uint32_t(bytes.size()), true), FILE_READ,
                  !trackReferences);
}

// The object's text form, references ignored unless asked for.
inline std::string WriteText(CObject* object, bool trackReferences = false)
{
    CObjectStream stream;
    AttachWriting(stream, trackReferences);
    WriteObjectAscii(object, stream, true);
    stream.Finish();
    return StreamText(stream);
}

inline bool ReadText(CObject* object, const std::string& text, bool trackReferences = false)
{
    CObjectStream stream;
    AttachReading(stream, text, trackReferences);
    bool read = ReadObjectAscii(object, stream);
    stream.Close();
    return read;
}

inline std::string WriteBinary(CObject* object)
{
    CObjectStream stream;
    AttachWriting(stream, false);
    WriteObjectBin(object, stream);
    stream.Finish();
    return StreamText(stream);
}

inline bool ReadBinary(CObject* object, const std::string& bytes)
{
    CObjectStream stream;
    AttachReading(stream, bytes, false);
    bool read = ReadObjectBin(object, stream);
    stream.Close();
    return read;
}

// A text of lines joined with CR LF, each line ending with CR LF.
inline std::string Lines(std::initializer_list<const char*> lines)
{
    std::string text;
    for (const char* line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

// A fixed list of names; records the items it is asked to load.
class CNameList : public CSimpleVirtualArray
{
public:
    explicit CNameList(std::vector<std::string> names) : m_Names(std::move(names)) {}

    const char*     GetName(uint32_t index) override    { return index < m_Names.size() ? m_Names[index].c_str() : nullptr; }
    CJString        GetNameString(uint32_t index) override { return CJString(GetName(index)); }
    uint32_t        GetCount() override                 { return uint32_t(m_Names.size()); }
    void            LoadItem(uint32_t index) override   { m_Loaded.push_back(index); }

    std::vector<std::string> m_Names;
    std::vector<uint32_t>    m_Loaded;
};

} // namespace structprops
