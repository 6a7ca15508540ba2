// An object that two processes of the clipboard tests copy to each other.
#pragma once

#include "JString.h"
#include "Object.h"

#include <stdint.h>

class CClipboardSample : public CObject
{
    DECLARE_CLASS_INFO(CClipboardSample, CObject)
public:
                        CClipboardSample() { ResetToDefaults(); }
                        ~CClipboardSample() override { DestructOwnProperties(); }
    int32_t             m_Number = 0;
    CJString            m_Text;
};
