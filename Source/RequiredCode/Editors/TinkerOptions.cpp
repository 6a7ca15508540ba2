/*
 * Implements a registry of developer options and the three kinds that join it. Every constructor
 * ends by adding its object to the shared list, and the list functions then walk it in that order
 * to load values, make controls and pass on notifications. A user's change goes from the control
 * into the option's value and straight on to the options file. Loading touches only the value, not
 * a control already made, so LoadTinkerOptions has to run before CreateTinkerControls for the
 * controls to show what was stored.
 */
#include "TinkerOptions.h"

#include "Command.h"
#include "JButton.h"
#include "JCheckBox.h"
#include "JComboBox.h"
#include "JStatic.h"
#include "OptionsFile.h"

namespace {

const uint32_t kComboWidthFromPlacement = 999999;

// The value stored under the key, or the current value when there is none.
int32_t ReadStoredValue(const char* key, int32_t current)
{
    // The options file is looked up on each call, so an option holds no reference to it and can be
    // constructed before it is needed.
    const COptionsFile& options = GetOptionsFile();
    return ReadSettingInt(options.GetFile(), options.GetSection(), key, current);
}

void WriteStoredValue(const char* key, int32_t value)
{
    const COptionsFile& options = GetOptionsFile();
    WriteSettingInt(options.GetFile(), options.GetSection(), key, value);
}

} // namespace

// ---- registry -----------------------------------------------------------------------------------

CTinkerOptionList& GetTinkerOptionList()
{
    // Made by the first option's constructor, so it outlives every static option.
    static CTinkerOptionList s_Registry;
    return s_Registry;
}

// Only the pointer is stored and there is no removal, so an option must not be destroyed while the
// list is still walked.
void AddTinkerOption(CTinkerOptionList& registry, CTinkerOption* option)
{
    registry.Add(option);
}

void CreateTinkerControls(CTinkerOptionList& registry, CJWindow* parent)
{
    for (uint32_t i = 0; i < registry.GetCount(); ++i)
        registry[i]->CreateControl(parent);
}

// Stops at the first taker: if the second of three options handles the event, the third is never
// asked. False means that no option owned the window or wanted this event.
bool DispatchTinkerNotify(CTinkerOptionList& registry, CJWindow* window, int event)
{
    for (uint32_t i = 0; i < registry.GetCount(); ++i)
        if (registry[i]->OnControlChanged(window, event))
            return true;
    return false;
}

void LoadTinkerOptions(CTinkerOptionList& registry)
{
    for (uint32_t i = 0; i < registry.GetCount(); ++i)
        registry[i]->Load();
}

CTinkerOption::CTinkerOption(const char* category)
    : m_Category(category)
{
}

CTinkerOption::~CTinkerOption()
{
}

// ---- check box ----------------------------------------------------------------------------------

CTinkerCheckBox::CTinkerCheckBox(const char* label, const char* key, int32_t value)
    : CTinkerCheckBox(label, key, "Default", value)
{
}

// Registration sits in this constructor alone; the shorter one delegates here, so an option enters
// the list once whichever is used.
CTinkerCheckBox::CTinkerCheckBox(const char* label, const char* key, const char* category, int32_t value)
    : CTinkerOption(category), m_pLabel(label), m_pKey(key), m_Value(value), m_pCheckBox(nullptr)
{
    AddTinkerOption(GetTinkerOptionList(), this);
}

void CTinkerCheckBox::CreateControl(CJWindow* parent)
{
    m_pCheckBox = new (__FILE__, __LINE__) CJCheckBox(parent, m_pLabel);
    // The box starts from the current value, which may still be the constructor's default if
    // nothing was loaded.
    m_pCheckBox->SetChecked(m_Value != 0);
    parent->AddChild(m_pCheckBox, ePlaceBelowPrevious);
}

void CTinkerCheckBox::Load()
{
    if (!m_pKey)
        return;
    // The comparison folds the stored number to 0 or 1: a stored 7 becomes 1, and a missing key
    // keeps the present value, folded the same way.
    SetValue(ReadStoredValue(m_pKey, m_Value) != 0);
}

bool CTinkerCheckBox::OnControlChanged(CJWindow* window, int event)
{
    // The null test covers notifications that arrive before CreateControl, when there is no box to
    // compare with.
    if (!m_pCheckBox || window != m_pCheckBox || event != eNotifyActivated)
        return false;
    // The control has already changed by now, so its state is read back rather than toggled here.
    // SetValue must come before Save, which writes m_Value.
    SetValue(m_pCheckBox->IsChecked() != 0);
    Save();
    return true;
}

int32_t CTinkerCheckBox::GetValue()
{
    return m_Value;
}

void CTinkerCheckBox::SetValue(int32_t value)
{
    m_Value = value;
}

void CTinkerCheckBox::Save()
{
    if (m_pKey)
        WriteStoredValue(m_pKey, m_Value);
}

// ---- pop-up choice ------------------------------------------------------------------------------

CTinkerComboBox::CTinkerComboBox(const char* label, const char* key, CVirtualArray* choices, int32_t index)
    : CTinkerComboBox(label, key, "Default", choices, index)
{
}

// The list of choices is kept by pointer and handed to the control later, so it must outlive this
// constructor call and still exist when CreateControl runs.
CTinkerComboBox::CTinkerComboBox(const char* label, const char* key, const char* category, CVirtualArray* choices,
                                 int32_t index)
    : CTinkerOption(category), m_pLabel(label), m_pKey(key), m_Value(index), m_pPopUp(nullptr),
      m_pLabelControl(nullptr), m_pChoices(choices)
{
    AddTinkerOption(GetTinkerOptionList(), this);
}

void CTinkerComboBox::CreateControl(CJWindow* parent)
{
    m_pLabelControl = new (__FILE__, __LINE__) CJStatic(parent, m_pLabel);
    // The label goes in first because the pop-up is placed to the right of the child added before
    // it.
    parent->AddChild(m_pLabelControl, ePlaceBelowPrevious);
    m_pPopUp = new (__FILE__, __LINE__) CJComboBox(parent, m_pChoices, kComboWidthFromPlacement, nullptr);
    parent->AddChild(m_pPopUp, ePlaceRightOfPrevious);
    m_pPopUp->SelectItem(m_Value, 1);
}

void CTinkerComboBox::Load()
{
    if (m_pKey)
        SetValue(ReadStoredValue(m_pKey, m_Value));
}

bool CTinkerComboBox::OnControlChanged(CJWindow* window, int event)
{
    // A pop-up answers to eNotifyChanged, whereas the check box and the button answer to
    // eNotifyActivated.
    if (!m_pPopUp || window != m_pPopUp || event != eNotifyChanged)
        return false;
    // The value is the entry's position, not its text, so reordering the choices changes what an
    // already stored number selects.
    SetValue(m_pPopUp->GetSelectedItem());
    Save();
    return true;
}

int32_t CTinkerComboBox::GetValue()
{
    return m_Value;
}

void CTinkerComboBox::SetValue(int32_t index)
{
    m_Value = index;
}

void CTinkerComboBox::Save()
{
    if (m_pKey)
        WriteStoredValue(m_pKey, m_Value);
}

// ---- action button ------------------------------------------------------------------------------

CTinkerActionButton::CTinkerActionButton(const char* label, CCommand* command)
    : CTinkerActionButton(label, "Default", command)
{
}

// A button has no key and no value; it joins the list only to get its control and its
// notifications.
CTinkerActionButton::CTinkerActionButton(const char* label, const char* category, CCommand* command)
    : CTinkerOption(category), m_pLabel(label), m_pCommand(command), m_pButton(nullptr)
{
    AddTinkerOption(GetTinkerOptionList(), this);
}

void CTinkerActionButton::CreateControl(CJWindow* parent)
{
    m_pButton = new (__FILE__, __LINE__) CJButton(parent, m_pLabel);
    parent->AddChild(m_pButton, ePlaceBelowPrevious);
}

bool CTinkerActionButton::OnControlChanged(CJWindow* window, int event)
{
    if (!m_pButton || window != m_pButton || event != eNotifyActivated)
        return false;
    // The event counts as handled even when there is no command, so the search through the list
    // ends here.
    Run();
    return true;
}

void CTinkerActionButton::Run()
{
    if (m_pCommand)
        m_pCommand->Execute();
}

// ---- the program's options ----------------------------------------------------------------------

namespace {

// Constructing this object during static initialisation is what puts it in the list. Its label
// doubles as its key, so rewording the key would orphan a stored setting.
CTinkerCheckBox g_EnableLoadingMessages("Enable Loading Messages", "Enable Loading Messages", "Debug", 0);

} // namespace

CTinkerCheckBox& GetLoadingMessagesOption()
{
    return g_EnableLoadingMessages;
}
