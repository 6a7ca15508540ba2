// The plug-in list and its broadcast.
#include "GamePlugIn.h"

// Plug-ins enter one shared list from their base constructor and leave it from their destructor,
// and a broadcast walks that list calling HandleMessage. Because handlers may create or destroy
// plug-ins, each running broadcast links a cursor into a chain that Remove corrects. The list is
// built inside the first plug-in's constructor, so it outlasts plug-ins with static storage.
CGamePlugInList& GetGamePlugInList()
{
    static CGamePlugInList s_List;
    return s_List;
}

// ---------------------------------------------------------------------------------------------
// CGamePlugInList
// ---------------------------------------------------------------------------------------------

bool CGamePlugInList::Broadcast(CMessage* message)
{
    // The end is fixed here, so plug-ins appended by a handler fall outside this pass.
    CBroadcastCursor cursor = { 0, m_PlugIns.GetCount(), m_pInnermost };
    m_pInnermost = &cursor;
    bool consumed = false;
    while (cursor.m_Next < cursor.m_End) {
        // The cursor must advance before the call: a handler that destroys its own plug-in then
        // has an index below m_Next, and Remove steps it back onto the successor.
        CGamePlugIn* plugIn = m_PlugIns[cursor.m_Next++];
        if (plugIn->HandleMessage(message))
            consumed = true;
    }
    // The cursor lives on this stack frame, so it must leave the chain before returning.
    m_pInnermost = cursor.m_pOuter;
    return consumed;
}

int32_t CGamePlugInList::IndexOf(const CGamePlugIn* plugIn) const
{
    return m_PlugIns.Find(const_cast<CGamePlugIn*>(plugIn), 0);
}

void CGamePlugInList::Add(CGamePlugIn* plugIn)
{
    m_PlugIns.Add(plugIn);
}

// Every running broadcast keeps its place: entries before its next position shift down with the
// removal, and its end shrinks when the removed plug-in was still to come.
void CGamePlugInList::Remove(CGamePlugIn* plugIn)
{
    int32_t found = IndexOf(plugIn);
    if (found == -1)
        return;
    uint32_t index = (uint32_t)found;
    m_PlugIns.RemoveAt(index);
    for (CBroadcastCursor* cursor = m_pInnermost; cursor; cursor = cursor->m_pOuter) {
        // With m_Next 3 and m_End 5, removing index 1 gives 2 and 4, while removing index 4 gives
        // 3 and 4.
        if (index < cursor->m_Next)
            cursor->m_Next--;
        if (index < cursor->m_End)
            cursor->m_End--;
    }
}

// ---------------------------------------------------------------------------------------------
// Plug-ins
// ---------------------------------------------------------------------------------------------

CGamePlugIn::CGamePlugIn()
{
    GetGamePlugInList().Add(this);
}

CGamePlugIn::~CGamePlugIn()
{
    GetGamePlugInList().Remove(this);
}

CGamePlugInFunctionPointer::CGamePlugInFunctionPointer(Handler handler, const char* typeName)
    : m_Handler(handler),
      m_MessageType(typeName ? (int32_t)RegisterMessageType(typeName) : -1)
{
}

CGamePlugInFunctionPointer::CGamePlugInFunctionPointer(Handler handler, int32_t messageType)
    : m_Handler(handler),
      m_MessageType(messageType)
{
}

bool CGamePlugInFunctionPointer::HandleMessage(CMessage* message)
{
    if (m_MessageType != -1 && (uint32_t)m_MessageType != message->m_Type)
        return false;
    return m_Handler(message);
}
