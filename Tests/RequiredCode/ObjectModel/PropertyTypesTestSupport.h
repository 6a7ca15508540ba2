// Helpers of the property-type tests: a memory file to write values into and read them from, byte
// dumps, a sample class's properties by name and the fixture that deletes the samples a test made.
#pragma once

#include "File.h"
#include "MemFile.h"
#include "NetworkMessageStream.h"
#include "Property.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <string>
#include <vector>

namespace proptest {

typedef std::vector<uint8_t> Bytes;

// A CFile over a fresh memory buffer, open for reading and writing.
class CMemoryFile : public CFile
{
public:
    CMemoryFile()
    {
        m_pBuffer = new ("PropertyTypesTest", __LINE__) CMemFileBuf;
        Attach(m_pBuffer, FILE_READ | FILE_WRITE);
    }
    explicit CMemoryFile(const Bytes& bytes) : CMemoryFile()
    {
        if (!bytes.empty())
            Write(bytes.data(), uint32_t(bytes.size()));
        Seek(0);
    }
    explicit CMemoryFile(const std::string& bytes) : CMemoryFile()
    {
        if (!bytes.empty())
            Write(bytes.data(), uint32_t(bytes.size()));
        Seek(0);
    }
    Bytes Contents() const
    {
        return Bytes(m_pBuffer->GetData(), m_pBuffer->GetData() + m_pBuffer->GetDataSize());
    }
    // The same bytes in a string.
    std::string Text() const
    {
        return std::string(reinterpret_cast<const char*>(m_pBuffer->GetData()), m_pBuffer->GetDataSize());
    }

private:
    CMemFileBuf* m_pBuffer;     // owned by the file
};

inline Bytes BinaryOf(const CProperty* property, const void* object)
{
    CMemoryFile file;
    property->WriteBinary(object, file);
    return file.Contents();
}

inline Bytes StreamBytes(const CNetworkMessageStream& stream)
{
    return Bytes(stream.GetData(), stream.GetData() + stream.GetLength());
}

inline std::string TextOf(const CProperty* property, const void* object)
{
    CJString text;
    property->ValueToText(object, text);
    return text.GetText();
}

inline void ReadText(const CProperty* property, void* object, const char* text)
{
    EXPECT_TRUE(property->ReadText(object, CJString(text), nullptr)) << text;
}

// The sample class's property of that name, as its type; a failure when the class has none.
template <class TProperty, class TSample>
TProperty* FindProperty(const char* name)
{
    CProperty* property = TSample::SGetClassInfo()->FindProperty(name);
    EXPECT_NE(nullptr, property) << name;
    return static_cast<TProperty*>(property);
}

// Samples made by a test, reset to their defaults, are deleted at its end.
template <class TSample>
class CSamplesTest : public testing::Test
{
protected:
    void TearDown() override
    {
        for (TSample* sample : m_Made)
            delete sample;
    }
    TSample* Make()
    {
        TSample* sample = new (__FILE__, __LINE__) TSample;
        sample->ResetToDefaults();
        m_Made.push_back(sample);
        return sample;
    }

    std::vector<TSample*> m_Made;
};

} // namespace proptest
