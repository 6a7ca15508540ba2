// CSpriteAI, the base of every sprite behaviour: one link of the singly linked chain a sprite owns,
// to which the sprite hands its update, collision question, drawing hooks and polygon query.
#pragma once

#include "Object.h"

#include <stdint.h>

class CCollisionMotion;
class CFrameInterface;
class CPolygon2D;
class CSprite;

// Registered, but abstract: behaviours are built in code and never stored. Derived behaviours
// that do not register themselves answer this class's record.
class CSpriteAI : public CObject
{
    DECLARE_CLASS_INFO(CSpriteAI, CObject)

public:
    // The two settings are kept for derived behaviours; nothing in the base reads them.
                        CSpriteAI(int32_t setting1, int32_t setting2);
    // Destroys the rest of the chain after this behaviour.
                        ~CSpriteAI() override;

    // ---- the hooks, in their order ----------------------------------------------------------
    virtual void        Init(CSprite* sprite);                          // on joining a chain; nothing
    // 0 responds to the contact, anything else passes through it; the next behaviour's answer,
    // 0 at the end of the chain.
    virtual int         OnCollide(CSprite* sprite, CSprite* other, CCollisionMotion& motion);
    // The sprite's Update passes argument 0. A behaviour passes the call on when it wants the
    // behaviours after it to run.
    virtual void        Update(CSprite* sprite, uintptr_t argument) = 0;
    virtual void        Draw(CSprite* sprite, CFrameInterface* destination);        // after the frame; nothing
    virtual void        DrawShadow(CSprite* sprite, CFrameInterface* destination);  // after the shadow; nothing
    virtual void        AuxUpdate(CSprite* sprite, uintptr_t argument);             // nothing
    // The next behaviour's answer; null at the end of the chain.
    virtual CPolygon2D* GetCollisionPolygon(CSprite* sprite);
    virtual int         ReservedQuery1()                                { return 0; }
    virtual int         ReservedQuery2()                                { return 0; }
    virtual int         ReservedQuery3()                                { return 0; }

    CSpriteAI*          GetNext() const                                 { return m_pNext; }
    void                SetNext(CSpriteAI* next)                        { m_pNext = next; }
    int32_t             GetSetting1() const                             { return m_Setting1; }
    int32_t             GetSetting2() const                             { return m_Setting2; }

protected:
    CSpriteAI*          m_pNext;        // the following behaviour; owned; null at the end
    int32_t             m_Setting1;     // the constructor's arguments (1 and 1 throughout the game)
    int32_t             m_Setting2;
};
