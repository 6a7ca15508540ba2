// Mice played from a script, for tests of everything that reads the mice: devices are plugged in
// and fed with motion, buttons and the wheel, and a detection sees the devices plugged in by then.
#pragma once

#include "ArrayPOD.h"
#include "MouseDeviceSource.h"

class CScriptedMouseSource : public CMouseDeviceSource
{
public:
                        CScriptedMouseSource();

    bool                Detect(uint32_t& count) override;
    bool                ReadInput(uint32_t device, CMouseInput& input) override;
    void                Release() override;

    // ---- the script ---------------------------------------------------------------------------
    uint32_t            PlugIn()                          { return m_Plugged++; }   // the device's index
    void                SetFailing(bool failing)          { m_Failing = failing; }  // detection fails
    void                Add(uint32_t device, uint16_t page, uint16_t usage, int32_t value);
    void                Move(uint32_t device, int32_t dx, int32_t dy);   // only the non-zero axes
    void                Press(uint32_t device, uint16_t button)   { Add(device, kUsagePageButton, button, 1); }
    void                Unpress(uint32_t device, uint16_t button) { Add(device, kUsagePageButton, button, 0); }
    void                TurnWheel(uint32_t device, int32_t steps) { Add(device, kUsagePageGenericDesktop, kUsageWheel, steps); }
    void                LoseInput(uint32_t device, uint32_t heldButtons);   // a resynchronisation
    uint32_t            GetPendingCount(uint32_t device) const;
    uint32_t            GetDetectCount() const            { return m_Detections; }
    uint32_t            GetReleaseCount() const           { return m_Releases; }

private:
    struct CScriptedInput
    {
        uint32_t        m_Device;
        CMouseInput     m_Input;
    };

    CArrayPOD<CScriptedInput> m_Pending;    // in the order they were scripted
    uint32_t            m_Plugged;          // devices plugged in
    uint32_t            m_Detected;         // devices found by the last detection; 0 once released
    bool                m_Failing;
    uint32_t            m_Detections;       // calls of Detect
    uint32_t            m_Releases;         // calls of Release
};
