#include "BlockReaderFunction.h"

#include <assert.h>

CBlockReaderFunction::CBlockReaderFunction(const char* name, uint32_t flags, ReadFunction read, SetUpFunction setUp)
    : CBlockReaderObject(name, flags), m_Read(read), m_SetUp(setUp)
{
    assert(read);   // a reader that cannot read its messages is a programming error
}

bool CBlockReaderFunction::ReadBlock(CNetworkMessageStream& stream)
{
    return m_Read(stream);
}

void CBlockReaderFunction::OnAddedToStream()
{
    if (m_SetUp)
        m_SetUp();
}
