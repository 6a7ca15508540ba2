// A reader made of functions: it joins the reader list while it exists, reads through its read
// function and prepares through its set-up function when a stream takes it on.
#include "BlockReaderFunction.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

int g_Reads = 0;
int g_SetUps = 0;
uint32_t g_LastValue = 0;

bool ReadValue(CNetworkMessageStream& stream)
{
    ++g_Reads;
    return stream.ReadUint32(g_LastValue);
}

void PrepareReader()
{
    ++g_SetUps;
}

bool Listed(const CBlockReaderObject* reader)
{
    return CBlockReaderObject::SGetReaderList().Contains(const_cast<CBlockReaderObject*>(reader));
}

} // namespace

TEST(BlockReaderFunction, ReadsAndPreparesThroughItsFunctions)
{
    g_Reads = g_SetUps = 0;
    std::unique_ptr<CBlockReaderFunction> reader(
        new CBlockReaderFunction("~Test Function Reader", 0x40000000u, ReadValue, PrepareReader));
    std::unique_ptr<CBlockReaderFunction> plain(new CBlockReaderFunction("~Test Plain Reader", 0x40000000u, ReadValue));
    EXPECT_TRUE(Listed(reader.get()));
    {
        CNetworkMessageStream stream;
        stream.AddBlockReaders(0x40000000u);
        EXPECT_EQ(1, g_SetUps) << "only the reader with a set-up function";
        stream.BeginMessage(reader.get(), 2);
        stream.WriteUint32(77);
        stream.BeginMessage(reader.get(), 2);
        EXPECT_TRUE(stream.DispatchMessage());
        EXPECT_EQ(77u, g_LastValue);
        EXPECT_FALSE(stream.DispatchMessage()) << "the read function's answer: the body is missing";
        EXPECT_EQ(2, g_Reads);
    }
    CBlockReaderFunction* gone = reader.get();
    reader.reset();
    EXPECT_FALSE(Listed(gone));
}
