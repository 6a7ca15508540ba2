// Extra per-pixel layers of a frame that are not colour (a depth buffer, surface normals): each
// layer is a frame of its own wrapped in a CFrameChannel, and a frame's channels hang off it in
// the "Channel List3" dynamic value, so frames without channels pay nothing for them.
#pragma once

#include "ArrayPOD.h"
#include "Object.h"

#include <stdint.h>

class CCodeTableList;
class CFrame;
class CPObjectProperty;

// The kinds of layer; the codes are the indices of the channel-type table.
enum EFrameChannelType : int32_t
{
    FRAME_CHANNEL_ZBUFFER = 0,      // "ZBuffer": 32-bit depth, most significant byte in byte 3
    FRAME_CHANNEL_NORMALS = 1       // "Normals": 24-bit surface normals as colours
};

class CFrameChannel : public CObject
{
    DECLARE_CLASS_INFO(CFrameChannel, CObject)

public:
                        CFrameChannel();
                        ~CFrameChannel() override;          // the channel frame goes with it

    int32_t             m_ChannelType;      // EFrameChannelType: which kind of layer the frame holds
    CFrame*             m_pChannel;         // the layer itself; owned, may be null
};

class CFrameChannelList : public CObject
{
    DECLARE_CLASS_INFO(CFrameChannelList, CObject)

public:
                        CFrameChannelList();
                        ~CFrameChannelList() override;      // every channel goes with it

    // Appends a new channel that takes ownership of the frame; an earlier channel of the same
    // type stays.
    CFrameChannel*      AddChannel(int32_t type, CFrame* channelFrame);
    // The frame of the first channel of that type (null entries skipped); null when none.
    CFrame*             FindChannel(int32_t type) const;

    CArrayPOD<CFrameChannel*> m_Channels;   // owned, in the order they were added
};

// Adds a channel to an object (a frame), creating its channel list on first use. The list takes
// ownership of the channel frame.
void                AddFrameChannel(CObject* object, int32_t type, CFrame* channelFrame);
// The object's first channel frame of that type; null when it has no list or no such channel.
CFrame*             GetFrameChannel(const CObject* object, int32_t type);

// The channel-type table as a list of names ("ZBuffer", "Normals"), made on first use.
CCodeTableList&     GetFrameChannelTypeList();
// "Channel List3": the owned CFrameChannelList of every frame class, never stored in text.
CPObjectProperty*   GetFrameChannelListProperty();
