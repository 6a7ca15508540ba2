// Small reflective classes the editor tests edit, copy and paste: a base with a number and a
// text, a class derived from it, an unrelated class, and one with a set of flags.
#pragma once

#include "ClassInfo.h"
#include "JString.h"
#include "Object.h"

#include <stdint.h>

#include <string>
#include <vector>

namespace editortest {

class CClipBase : public CObject
{
    DECLARE_CLASS_INFO(CClipBase, CObject)
public:
                        CClipBase() { ResetToDefaults(); }
                        ~CClipBase() override { DestructOwnProperties(); }
    int32_t             m_Number = 0;
    CJString            m_Text;
};

class CClipDerived : public CClipBase
{
    DECLARE_CLASS_INFO(CClipDerived, CClipBase)
public:
                        CClipDerived() { ResetToDefaults(); }
                        ~CClipDerived() override { DestructOwnProperties(); }
    int32_t             m_Extra = 0;
};

class CClipOther : public CObject
{
    DECLARE_CLASS_INFO(CClipOther, CObject)
public:
                        CClipOther() { ResetToDefaults(); }
                        ~CClipOther() override { DestructOwnProperties(); }
    int32_t             m_Value = 0;
};

} // namespace editortest

#include "ArrayProperty.h"
#include "ObjectEditor.h"
#include "PropertyEditor.h"
#include "PropertyTypes.h"

class CJButton;

namespace editortest {

// An integer whose row is one button; pressing it adds one to the value, or, with rebuild set,
// rebuilds the whole editor from inside the notification.
class CButtonRowProperty : public CIntProperty
{
public:
    using CIntProperty::CIntProperty;
    CProperty*          Clone() const override { return new (__FILE__, __LINE__) CButtonRowProperty(*this); }
};

class CButtonRow : public CPropertyEditor
{
public:
    using CPropertyEditor::CPropertyEditor;
    void                CreateControls(bool enabled) override;
    bool                OnNotify(CJWindow* window, int code) override;
    void                SetEnabled(bool enabled) override;
    void                UpdateFromValue() override {}
    bool                SupportsClipboard() override { return true; }

    CJButton*           m_pButton = nullptr;
    static bool         s_Rebuild;
    static int          s_FocusNotices;
    static int          s_GapBefore;        // pixels a new row asks for above its label (once)
    static std::vector<std::string>* s_pLog; // when set, the notifications rows take: "<label> <code>"
};

// Rows on two pages ("General" twice through different cases, "Numbers"), a read-only row, a
// hidden property and a set of flags.
class CEditSample : public CObject
{
    DECLARE_CLASS_INFO(CEditSample, CObject)
public:
                        CEditSample() { ResetToDefaults(); }
                        ~CEditSample() override { DestructOwnProperties(); }
    void                OnEditorClosed() override { ++m_ClosedHooks; }
    void                AddEditorControls(CObjectEditor*) override
    {
        ++m_ControlCalls;
        m_ControlsSuppressed = AreChangeNotificationsSuppressed();
    }
    int                 m_ControlCalls = 0;
    bool                m_ControlsSuppressed = false;   // as the last AddEditorControls found it
    int32_t             m_First = 0;
    int32_t             m_Second = 0;
    int32_t             m_Locked = 0;
    int32_t             m_Hidden = 0;
    int32_t             m_Grouped = 0;
    uint32_t            m_Flags = 0;
    int                 m_ClosedHooks = 0;
};

// Enough rows to be taller than any screen.
class CTallSample : public CObject
{
    DECLARE_CLASS_INFO(CTallSample, CObject)
public:
                        CTallSample() { ResetToDefaults(); }
                        ~CTallSample() override { DestructOwnProperties(); }
    int32_t             m_V0 = 0, m_V1 = 0, m_V2 = 0, m_V3 = 0, m_V4 = 0, m_V5 = 0, m_V6 = 0, m_V7 = 0, m_V8 = 0, m_V9 = 0, m_V10 = 0, m_V11 = 0, m_V12 = 0, m_V13 = 0, m_V14 = 0, m_V15 = 0, m_V16 = 0, m_V17 = 0, m_V18 = 0, m_V19 = 0, m_V20 = 0, m_V21 = 0, m_V22 = 0, m_V23 = 0, m_V24 = 0, m_V25 = 0, m_V26 = 0, m_V27 = 0, m_V28 = 0, m_V29 = 0, m_V30 = 0, m_V31 = 0, m_V32 = 0, m_V33 = 0, m_V34 = 0, m_V35 = 0, m_V36 = 0, m_V37 = 0, m_V38 = 0, m_V39 = 0;
};

// Owns one object through an owned-pointer property.
class COwnerSample : public CObject
{
    DECLARE_CLASS_INFO(COwnerSample, CObject)
public:
                        COwnerSample() { ResetToDefaults(); }
                        ~COwnerSample() override { DestructOwnProperties(); }
    CEditSample*        m_pHeld = nullptr;
};

// Holds an object embedded by value, one inline through an owned pointer and an array of them.
class CNestSample : public CObject
{
    DECLARE_CLASS_INFO(CNestSample, CObject)
public:
                        CNestSample() { ResetToDefaults(); }
                        ~CNestSample() override { DestructOwnProperties(); }
    CEditSample         m_Inner;
    CEditSample*        m_pInline = nullptr;
    CArray<CEditSample> m_Items;
};

// A heading row (the caption flag) between two plain rows, and a read-only one.
class CCaptionSample : public CObject
{
    DECLARE_CLASS_INFO(CCaptionSample, CObject)
public:
                        CCaptionSample() { ResetToDefaults(); }
                        ~CCaptionSample() override { DestructOwnProperties(); }
    int32_t             m_Before = 0;
    int32_t             m_Heading = 0;
    int32_t             m_After = 0;
    int32_t             m_Fixed = 0;
    int32_t             m_Long = 0;
};

// Nothing it holds is shown: an editor on it has no rows.
class CRowlessSample : public CObject
{
    DECLARE_CLASS_INFO(CRowlessSample, CObject)
public:
                        CRowlessSample() { ResetToDefaults(); }
                        ~CRowlessSample() override { DestructOwnProperties(); }
    int32_t             m_Secret = 0;
};

// A column of flags followed by a plain row.
class CFlagsFirstSample : public CObject
{
    DECLARE_CLASS_INFO(CFlagsFirstSample, CObject)
public:
                        CFlagsFirstSample() { ResetToDefaults(); }
                        ~CFlagsFirstSample() override { DestructOwnProperties(); }
    uint32_t            m_Flags = 0;
    int32_t             m_After = 0;
};

// Two rows and a class panel; dynamic properties registered for the class: "Spare" offered,
// "Reserved" shown disabled, "Unlisted" kept out of the menu.
class CPanelSample : public CObject
{
    DECLARE_CLASS_INFO(CPanelSample, CObject)
public:
                        CPanelSample() { ResetToDefaults(); }
                        ~CPanelSample() override { DestructOwnProperties(); }
    int32_t             m_One = 0;
    int32_t             m_Two = 0;
    static const CProperty* SSpare();
    static const CProperty* SReserved();
};

// The panel CPanelSample's editors get: a button below the anchor it was given.
class CTestPanel : public CCustomEditor
{
public:
    const char*         GetGroupName() override { return s_pGroup; }
    void                BuildPanel(CJWindow* pane, CJWindow* anchor, CObject* object, CObject* saveObject) override;
    bool                OnNotify(CJWindow* window, int code) override;

    CJButton*           m_pButton = nullptr;
    static const char*  s_pGroup;
    static CJWindow*    s_pAnchor;          // as the last panel was given it
    static CJWindow*    s_pPane;
    static bool         s_Take;             // the panel answers every notification but the focus one
};

} // namespace editortest
