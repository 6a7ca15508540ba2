// Developer switches any file can declare as a static object: a check box, a pop-up choice or an
// action button. Each joins one registry as it is built, makes its own control in a window the
// registry is shown in, and keeps its value in the program's options file under its key.
#pragma once

#include "ArrayPOD.h"
#include "JString.h"

#include <stdint.h>

class CCommand;
class CJButton;
class CJCheckBox;
class CJComboBox;
class CJStatic;
class CJWindow;
class CVirtualArray;

class CTinkerOption
{
public:
    explicit            CTinkerOption(const char* category = "Default");
    // The registry keeps its pointer: options live as long as the program.
    virtual             ~CTinkerOption();
    virtual void        CreateControl(CJWindow* parent) = 0;
    virtual void        Load() = 0;
    // True when the notification came from this option's own control and was handled.
    virtual bool        OnControlChanged(CJWindow* window, int event) = 0;

    const CJString&     GetCategory() const                     { return m_Category; }

protected:
    CJString            m_Category;
};

typedef CArrayPOD<CTinkerOption*> CTinkerOptionList;

// Every option in construction order; made on first use.
CTinkerOptionList&  GetTinkerOptionList();
void                AddTinkerOption(CTinkerOptionList& registry, CTinkerOption* option);
void                CreateTinkerControls(CTinkerOptionList& registry, CJWindow* parent);
// Offers the notification to each option in order; true at the first that handles it.
bool                DispatchTinkerNotify(CTinkerOptionList& registry, CJWindow* window, int event);
void                LoadTinkerOptions(CTinkerOptionList& registry);

class CTinkerCheckBox : public CTinkerOption
{
public:
    // A null key keeps the value in memory only. Texts are not copied: they are literals.
                        CTinkerCheckBox(const char* label, const char* key, int32_t value);
                        CTinkerCheckBox(const char* label, const char* key, const char* category, int32_t value);

    void                CreateControl(CJWindow* parent) override;
    void                Load() override;                        // a stored value other than 0 holds 1
    bool                OnControlChanged(CJWindow* window, int event) override;

    virtual int32_t     GetValue();
    virtual void        SetValue(int32_t value);
    virtual void        Save();

    CJCheckBox*         GetCheckBox() const                     { return m_pCheckBox; }

private:
    const char*         m_pLabel;
    const char*         m_pKey;                 // null: never read or written
    int32_t             m_Value;                // 0 or 1 once loaded or clicked
    CJCheckBox*         m_pCheckBox;            // the last control made; null before
};

class CTinkerComboBox : public CTinkerOption
{
public:
                        CTinkerComboBox(const char* label, const char* key, CVirtualArray* choices, int32_t index);
                        CTinkerComboBox(const char* label, const char* key, const char* category,
                                        CVirtualArray* choices, int32_t index);

    void                CreateControl(CJWindow* parent) override;
    void                Load() override;
    bool                OnControlChanged(CJWindow* window, int event) override;

    virtual int32_t     GetValue();
    virtual void        SetValue(int32_t index);
    virtual void        Save();

    CJComboBox*         GetPopUp() const                        { return m_pPopUp; }
    CJStatic*           GetLabelControl() const                 { return m_pLabelControl; }

private:
    const char*         m_pLabel;
    const char*         m_pKey;                 // null: never read or written
    int32_t             m_Value;                // index of the chosen entry
    CJComboBox*         m_pPopUp;
    CJStatic*           m_pLabelControl;
    CVirtualArray*      m_pChoices;             // not owned
};

class CTinkerActionButton : public CTinkerOption
{
public:
                        CTinkerActionButton(const char* label, CCommand* command);
                        CTinkerActionButton(const char* label, const char* category, CCommand* command);

    void                CreateControl(CJWindow* parent) override;
    void                Load() override                         {}
    bool                OnControlChanged(CJWindow* window, int event) override;

    virtual void        Run();                                  // the command, when there is one

    CJButton*           GetButton() const                       { return m_pButton; }

private:
    const char*         m_pLabel;
    CCommand*           m_pCommand;             // not owned; may be null
    CJButton*           m_pButton;
};

// The program's one option: "Enable Loading Messages" in "Debug", off. Nothing reads it.
CTinkerCheckBox&    GetLoadingMessagesOption();
