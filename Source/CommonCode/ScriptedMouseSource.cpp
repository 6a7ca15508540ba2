// Mice played from a script.
#include "ScriptedMouseSource.h"

CScriptedMouseSource::CScriptedMouseSource()
    : m_Plugged(0), m_Detected(0), m_Failing(false), m_Detections(0), m_Releases(0)
{
}

bool CScriptedMouseSource::Detect(uint32_t& count)
{
    ++m_Detections;
    // Takes a snapshot: a device plugged in later gives no input until the next detection. A
    // failing detection finds none, whatever is plugged in.
    m_Detected = m_Failing ? 0 : m_Plugged;
    count = m_Detected;
    return !m_Failing;
}

bool CScriptedMouseSource::ReadInput(uint32_t device, CMouseInput& input)
{
    if (device >= m_Detected)
        return false;
    // Entries are appended, so the first match is the device's oldest input. Entries of other
    // devices are passed over and stay queued.
    for (uint32_t i = 0; i < m_Pending.GetCount(); ++i) {
        if (m_Pending[i].m_Device == device) {
            input = m_Pending[i].m_Input;
            m_Pending.RemoveAt(i);
            return true;
        }
    }
    return false;
}

void CScriptedMouseSource::Release()
{
    ++m_Releases;
    // Pending input is kept but cannot be read until a detection finds the device again.
    m_Detected = 0;
}

void CScriptedMouseSource::Add(uint32_t device, uint16_t page, uint16_t usage, int32_t value)
{
    // The device is not checked, so input can be scripted before the device is plugged in or
    // detected.
    CScriptedInput* entry = m_Pending.AddNew();
    entry->m_Device = device;
    entry->m_Input.m_Kind = kMouseInputUsage;
    entry->m_Input.m_UsagePage = page;
    entry->m_Input.m_Usage = usage;
    entry->m_Input.m_Value = value;
}

void CScriptedMouseSource::Move(uint32_t device, int32_t dx, int32_t dy)
{
    // Move(0, 5, 0) queues one entry and Move(0, 0, 0) none, which matters when comparing pending
    // counts.
    if (dx != 0)
        Add(device, kUsagePageGenericDesktop, kUsageX, dx);
    if (dy != 0)
        Add(device, kUsagePageGenericDesktop, kUsageY, dy);
}

void CScriptedMouseSource::LoseInput(uint32_t device, uint32_t heldButtons)
{
    CScriptedInput* entry = m_Pending.AddNew();
    entry->m_Device = device;
    entry->m_Input.m_Kind = kMouseInputButtonState;
    entry->m_Input.m_UsagePage = 0;
    entry->m_Input.m_Usage = 0;
    entry->m_Input.m_Value = int32_t(heldButtons);
}

uint32_t CScriptedMouseSource::GetPendingCount(uint32_t device) const
{
    uint32_t count = 0;
    for (uint32_t i = 0; i < m_Pending.GetCount(); ++i)
        if (m_Pending[i].m_Device == device)
            ++count;
    return count;
}
