// The rules of multi-mouse play as tests give them: a "Flocktap Rules" object file among the test's
// general objects, with the player slots and lines a test asks for, and the sequence "Mouse
// Cursor" that the rules' cursor choices default to. A test changes the loaded object's members
// directly; the general objects are emptied after every test, so nothing carries over.
#pragma once

#include "Game/Board/BoardTestSupport.h"
#include "Game/Scenery/ParticleTestSupport.h"

#include "FlocktapRules.h"
#include "GeneralObjects.h"
#include "NamedGeneralObject.h"
#include "PixelColor.h"
#include "SequenceList.h"

#include <stdint.h>

#include <string>
#include <vector>

namespace FlocktapRulesTestSupport {

struct SSlot
{
    const char*     m_Name;
    CPixelColor     m_Board;
    CPixelColor     m_Outline;
    const char*     m_Cursor = nullptr;     // a sequence name; null: the line is left out
};

inline std::string ColorText(const CPixelColor& color)
{
    return std::to_string(color.m_Red) + "," + std::to_string(color.m_Green) + "," + std::to_string(color.m_Blue) +
           "," + std::to_string(color.m_Alpha);
}

// The "Players" lines of the slots.
inline std::string SlotLines(const std::vector<SSlot>& slots)
{
    std::string text = "Players=Array\r\n{\r\nArray Count=" + std::to_string(slots.size()) + "\r\n";
    for (const SSlot& slot : slots) {
        text += std::string("Array Item=CFlocktapPlayerInfo\r\n{\r\nPlayer Name=") + slot.m_Name + "\r\n";
        text += "Board Color=" + ColorText(slot.m_Board) + "\r\nOutline Color=" + ColorText(slot.m_Outline) + "\r\n";
        if (slot.m_Cursor)
            text += std::string("Mouse Cursor=") + slot.m_Cursor + "\r\n";
        text += "}\r\n";
    }
    return text + "}\r\n";
}

// "Resources/Flocktap Rules.Object.txt" with the slots and the extra lines.
inline void WriteFlocktapRules(const std::vector<SSlot>& slots = {}, const std::string& lines = "")
{
    BoardTestSupport::WriteGeneralObject("Flocktap Rules", "CFlocktapRules",
                                         lines + (slots.empty() ? std::string() : SlotLines(slots)));
}

// The sequence "Mouse Cursor", added when the list lacks it; its index. Its one frame is fully
// transparent, so that a pointer drawn with it shows nothing in what a test looks at.
inline int32_t ProvideMouseCursorSequence()
{
    const int32_t index = GetSequenceList()->FindIndex("Mouse Cursor", -1);
    if (index >= 0)
        return index;
    CSequence* cursor = spritetest::MakeSequence({ spritetest::MakeSolidFrame(4, 4, CPixelColor(0, 0, 0, 0)) });
    return int32_t(GetSequenceList()->AddEntry(cursor, "Mouse Cursor"));
}

// Rules with the slots and lines in place of the general objects' current ones: the file is
// written, the general objects read their folder again, and the next GetFlocktapRules loads the
// new object.
inline CFlocktapRules* UseFlocktapRules(const std::vector<SSlot>& slots = {}, const std::string& lines = "")
{
    ProvideMouseCursorSequence();
    WriteFlocktapRules(slots, lines);
    GetGeneralObjectArray()->SetFolder("General Objects", "Resources", 0);
    CNamedGeneralObjectBase::SForgetAll();
    return GetFlocktapRules();
}

} // namespace FlocktapRulesTestSupport
