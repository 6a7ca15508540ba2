/*
 * Holds what all cues share: the plain play parameters and the editor's button for trying a cue
 * out.
 */
#include "Audio.h"

#include "CommandTemplates.h"
#include "JButton.h"
#include "ObjectEditor.h"

const CAudioPlayParams& CAudioPlayParams::SPlain()
{
    static const CAudioPlayParams s_Plain = { 1.0f, 1.0f };
    return s_Plain;
}

IMPLEMENT_ABSTRACT_CLASS_INFO(CAudio, 0.0f)
{
}

CAudio::~CAudio()
{
    DestructOwnProperties();
}

void CAudio::AddEditorControls(CObjectEditor* editor)
{
    CJWindow* anchor = editor ? editor->GetClassControlAnchor() : nullptr;
    if (!anchor)
        return;
    CJButton* play = new (__FILE__, __LINE__) CJButton(anchor->GetParent(), "Play");
    // PlayDefault leads to the virtual Play, so this one button serves every derived kind of cue.
    play->SetCommand(new (__FILE__, __LINE__) CObjectFunctionCommand<CAudio>(this, &CAudio::PlayDefault));
    anchor->GetParent()->AddChild(play, ePlaceBelow, anchor, kDefaultMargin, kDefaultMargin, 0);
}
