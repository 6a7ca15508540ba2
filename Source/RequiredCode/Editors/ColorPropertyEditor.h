// The rows of colours and points: a number field per component (red, green, blue and optionally
// alpha, then a swatch that opens the colour picker on the member; or x and y). Every change of
// a field is written into the edited object at once; Cut, Copy, Paste and Delete use the value's
// text form.
#pragma once

#include "JWindow.h"
#include "PropertyEditor.h"

class CColorProperty;
class CCommand;
class CFPointProperty;
class CJSpin;
class CPixelColor;
class CPointProperty;

// The swatch: filled with the member's colour at every draw; a left click runs its command.
class CColorSpot : public CJWindow
{
public:
                        CColorSpot(CJWindow* parent, CPixelColor* color, CCommand* command);
                        ~CColorSpot() override;                     // deletes the command

    void                Draw(COffsetClippedProxyFrame* frame) override;
    int                 HandleMouseDown(int button, const CPoint& point) override;

    CPixelColor*        GetColor() const                            { return m_pColor; }
    CCommand*           GetCommand() const                          { return m_pCommand; }

private:
    CPixelColor*        m_pColor;               // the member inside the edited object
    CCommand*           m_pCommand;             // owned; null when the row was made disabled
};

class CColorPropertyEditor : public CPropertyEditor
{
public:
                        CColorPropertyEditor(CObjectEditor* editor, void* object, const CColorProperty* property,
                                             const CProperty* groupProperty);

    void                CreateControls(bool enabled) override;
    bool                OnNotify(CJWindow* window, int code) override;     // a field changed: store the colour
    bool                SupportsClipboard() override                { return true; }
    void                SetEnabled(bool enabled) override;
    void                UpdateFromValue() override;
    // The picker on the member, modal in front of the object editor's parent.
    virtual void        OpenColorPicker();

    CJSpin*             GetRedSpin() const                          { return m_pRedSpin; }
    CJSpin*             GetGreenSpin() const                        { return m_pGreenSpin; }
    CJSpin*             GetBlueSpin() const                         { return m_pBlueSpin; }
    CJSpin*             GetAlphaSpin() const                        { return m_pAlphaSpin; }
    CColorSpot*         GetSpot() const                             { return m_pSpot; }

private:
    CJSpin*             AddField(const char* label, bool enabled);

    const CColorProperty* m_pTypedProperty;
    CJSpin*             m_pRedSpin;
    CJSpin*             m_pGreenSpin;
    CJSpin*             m_pBlueSpin;
    CJSpin*             m_pAlphaSpin;           // null without alpha
    CColorSpot*         m_pSpot;
};

// Both point rows: an X and a Y field, each change storing both coordinates.
template <class P>
class CTemplatePointPropertyEditor : public CPropertyEditor
{
public:
                        CTemplatePointPropertyEditor(CObjectEditor* editor, void* object, const P* property,
                                                     const CProperty* groupProperty);

    void                CreateControls(bool enabled) override;
    bool                OnNotify(CJWindow* window, int code) override;
    bool                SupportsClipboard() override                { return true; }
    void                SetEnabled(bool enabled) override;
    void                UpdateFromValue() override;

    CJSpin*             GetXSpin() const                            { return m_pXSpin; }
    CJSpin*             GetYSpin() const                            { return m_pYSpin; }

private:
    const P*            m_pTypedProperty;
    CJSpin*             m_pXSpin;
    CJSpin*             m_pYSpin;
};

typedef CTemplatePointPropertyEditor<CFPointProperty> CFPointPropertyEditor;
typedef CTemplatePointPropertyEditor<CPointProperty>  CPointPropertyEditor;

extern template class CTemplatePointPropertyEditor<CFPointProperty>;
extern template class CTemplatePointPropertyEditor<CPointProperty>;
