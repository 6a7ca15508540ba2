// Game plug-ins: every object that wants the engine's broadcast messages joins one process-wide
// list for its lifetime; a broadcast offers a message to each of them in the order they joined.
#pragma once

#include "ArrayPOD.h"
#include "Message.h"

#include <stdint.h>

class CGamePlugIn
{
public:
                            CGamePlugIn();          // joins the end of the plug-in list
    virtual                 ~CGamePlugIn();         // leaves it; the others keep their order
    // True when the plug-in consumed the message. The message belongs to the sender and lives
    // only for the call.
    virtual bool            HandleMessage(CMessage* message) = 0;

private:
                            CGamePlugIn(const CGamePlugIn&) = delete;
    CGamePlugIn&            operator=(const CGamePlugIn&) = delete;
};

class CGamePlugInList
{
public:
                            CGamePlugInList() : m_pInnermost(nullptr) {}

    // Offers the message to every plug-in from the first to the last, also after one has taken
    // it, and answers whether any did (false for an empty list). A plug-in may join or leave
    // while a broadcast runs: one that leaves is not offered the message afterwards and no other
    // is skipped or asked twice; one that joins is offered the next broadcast, not this one.
    bool                    Broadcast(CMessage* message);

    uint32_t                GetCount() const        { return m_PlugIns.GetCount(); }
    CGamePlugIn*            GetAt(uint32_t index) const { return m_PlugIns[index]; }
    int32_t                 IndexOf(const CGamePlugIn* plugIn) const;

    // Used by the plug-ins' constructor and destructor.
    void                    Add(CGamePlugIn* plugIn);
    void                    Remove(CGamePlugIn* plugIn);   // nothing when absent

private:
                            CGamePlugInList(const CGamePlugInList&) = delete;
    CGamePlugInList&        operator=(const CGamePlugInList&) = delete;

    // The position of one running broadcast; nested broadcasts chain outward.
    struct CBroadcastCursor
    {
        uint32_t            m_Next;         // index of the next plug-in to ask
        uint32_t            m_End;          // plug-ins at and past it joined after the start
        CBroadcastCursor*   m_pOuter;       // the broadcast this one runs inside, or null
    };

    CArrayPOD<CGamePlugIn*> m_PlugIns;      // not owned, in the order of joining
    CBroadcastCursor*       m_pInnermost;   // the broadcast running now, or null
};

// The process-wide list, made on first use and destroyed at exit.
CGamePlugInList&            GetGamePlugInList();

// A plug-in that hands the messages of one type (or, with type -1, every message) to a member
// function of an object.
template <class T>
class CGamePlugInObjectFunction : public CGamePlugIn
{
public:
    typedef bool            (T::*Handler)(CMessage* message);

                            CGamePlugInObjectFunction(T* target, Handler handler, int32_t messageType)
                                : m_pTarget(target), m_Handler(handler), m_MessageType(messageType) {}

    bool                    HandleMessage(CMessage* message) override;

    T*                      m_pTarget;      // not owned; outlives the plug-in
    Handler                 m_Handler;
    int32_t                 m_MessageType;  // -1: every message
};

// A plug-in that hands the messages of one type to a plain function. A plug-in made without a
// type receives every message, as the object-function plug-in with type -1 does.
class CGamePlugInFunctionPointer : public CGamePlugIn
{
public:
    typedef bool            (*Handler)(CMessage* message);

    // The name is registered as a message type when it is new; no name gives type -1.
    explicit                CGamePlugInFunctionPointer(Handler handler, const char* typeName = nullptr);
                            CGamePlugInFunctionPointer(Handler handler, int32_t messageType);

    bool                    HandleMessage(CMessage* message) override;

    Handler                 m_Handler;
    int32_t                 m_MessageType;  // -1: every message
};

// ---------------------------------------------------------------------------------------------

template <class T>
bool CGamePlugInObjectFunction<T>::HandleMessage(CMessage* message)
{
    if (m_MessageType != -1 && (uint32_t)m_MessageType != message->m_Type)
        return false;
    return (m_pTarget->*m_Handler)(message);
}
