// The set of mice over a device source, each mouse with a cursor of its own that stays on the
// 800 x 600 screen.
#pragma once

#include "ArrayPOD.h"
#include "Flocktap.h"
#include "MouseDeviceSource.h"

enum
{
    kFlocktapScreenWidth  = 800,
    kFlocktapScreenHeight = 600,
};

class CMouseRawInputLinux : public CTapling
{
public:
                        CMouseRawInputLinux(uint32_t device, int x, int y);

    int                 GetX() override                   { return m_X; }
    int                 GetY() override                   { return m_Y; }
    void                SetX(int x) override              { m_X = x; }
    void                SetY(int y) override              { m_Y = y; }
    uint32_t            GetButtons() override             { return m_Buttons; }
    bool                IsButtonDown(uint32_t n) override;
    bool                TakeButtonPress(uint32_t n) override;
    int                 TakeAccumulated() override;

    uint32_t            GetDevice() const                 { return m_Device; }
    void                Apply(const CMouseInput& input);  // one input of the mouse's device

private:
    int32_t             m_X;                // 0 .. 799 once moved
    int32_t             m_Y;                // 0 .. 599 once moved
    int32_t             m_Wheel;            // wheel steps since the last TakeAccumulated
    uint32_t            m_Buttons;          // bit 0 = button 1 .. bit 4 = button 5, held now
    uint32_t            m_Presses;          // buttons that went down, bit 5/6 wheel up/down; until taken
    uint32_t            m_Device;           // index in the source's last detection
};

class CMiceLinux : public CFlocktap
{
public:
    explicit            CMiceLinux(CMouseDeviceSource* source);   // not owned; outlives the set
                        ~CMiceLinux() override;

    uint32_t            GetMouseCount() override;
    CTapling*           GetMouse(uint32_t index) override;         // drains that mouse's input first
    void                Redetect() override;

    void                ReleaseDevices();     // the quit path: the source lets go, the records stay

private:
    void                DetectIfNeeded();
    void                DeleteMice();

    CMouseDeviceSource* m_Source;
    bool                m_DetectionNeeded;    // true until the first query and after Redetect
    CArrayPOD<CMouseRawInputLinux*> m_Mice;   // owned, in the source's device order
};
