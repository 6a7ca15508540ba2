// A message-block reader made of plain functions: modules that handle one message type declare a
// static one instead of deriving a reader class of their own.
#pragma once

#include "NetworkMessageStream.h"

#include <stdint.h>

class CBlockReaderFunction : public CBlockReaderObject
{
public:
    // Reads and handles a message's body; false when the body could not be read.
    typedef bool        (*ReadFunction)(CNetworkMessageStream& stream);
    // Prepares the handler when a stream takes it on.
    typedef void        (*SetUpFunction)();

    // Joins the process-wide reader list at once (see CBlockReaderObject); the functions must
    // outlive the reader. The read function is required, the set-up function may be null.
                        CBlockReaderFunction(const char* name, uint32_t flags, ReadFunction read,
                                             SetUpFunction setUp = nullptr);

    bool                ReadBlock(CNetworkMessageStream& stream) override;
    void                OnAddedToStream() override;     // the set-up function, when there is one

    ReadFunction        GetReadFunction() const                 { return m_Read; }
    SetUpFunction       GetSetUpFunction() const                { return m_SetUp; }

private:
    ReadFunction        m_Read;                 // never null
    SetUpFunction       m_SetUp;                // null: nothing to prepare
};
