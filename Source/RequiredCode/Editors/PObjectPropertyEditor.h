// The row of a pointer to another reflective object: with the pointer null, a combo box of the
// classes it may hold (activating one makes a new object of it); with it set, a button that opens
// the object, "Delete" for owned objects, the object's comment above the button and a menu of the
// conversions registered converters offer. Cut, Copy, Paste and Delete go through the object
// clipboard.
#pragma once

#include "ArrayPOD.h"
#include "DynamicList.h"
#include "PropertyEditor.h"

class CClassInfo;
class CDirectoryTree;
class CJButton;
class CJComboBox;
class CJPopUpMenu;
class CJStatic;
class CObject;
class CPObjectProperty;
class CPObjectReferenceProperty;
class CTranslator;

template <class P>
class CPObjectPropertyEditor : public CPropertyEditor
{
public:
    // canClear: "(none)" heads the class lists and the Delete button may be shown; canChange: the
    // class combo box may give the pointer a new object.
                        CPObjectPropertyEditor(CObjectEditor* editor, void* object, const P* property,
                                               const CProperty* groupProperty, bool canClear, bool canChange);
                        ~CPObjectPropertyEditor() override;

    void                CreateControls(bool enabled) override;
    bool                OnNotify(CJWindow* window, int code) override;
    bool                Cut(bool testOnly) override;
    bool                Copy(bool testOnly) override;
    bool                Paste(bool testOnly) override;
    bool                Clear(bool testOnly) override;
    void                SetEnabled(bool enabled) override;          // rebuilds, focusing when enabled
    void                UpdateFromValue() override;
    virtual void        FillClassLists();

    void                RebuildControls(bool focus);
    bool                HasComment() const;

    CObject*            GetHeldObject() const;
    CDynamicList*       GetClassNames()                             { EnsureClassLists(); return m_pClassNames; }
    CDynamicList*       GetDisplayNames()                           { EnsureClassLists(); return m_pDisplayNames; }
    CJComboBox*         GetCombo() const                            { return m_pCombo; }
    CJButton*           GetObjectButton() const                     { return m_pObjectButton; }
    CJButton*           GetDeleteButton() const                     { return m_pDeleteButton; }
    CJPopUpMenu*        GetConvertPopUp() const                     { return m_pConvertPopUp; }
    CJButton*           GetMoreLessButton() const                   { return m_pMoreLessButton; }
    CJStatic*           GetCommentLabel() const                     { return m_pCommentLabel; }
    int32_t             GetSelectedClass()                          { EnsureClassLists(); return m_nSelectedClass; }
    bool                IsShowingAllClasses() const                 { return m_bShowAllClasses != 0; }

private:
    bool                IsInline() const;
    // Stores the value (null or a new object) and rebuilds; an owned row first has the editor
    // forget the object it releases. Nothing of the row may be used afterwards: an inline row
    // rebuilds the whole editor.
    void                WriteValue(CObject* value);
    void                ChooseClass(int32_t entry);
    void                DeleteControls();
    void                EnsureClassLists();

    const P*            m_pTypedProperty;       // the edited descriptor, typed
    CDynamicList*       m_pClassNames;          // full class names, beside m_pDisplayNames; owned
    CDynamicList*       m_pDisplayNames;        // what the combo box shows; owned
    CDirectoryTree*     m_pClassTree;           // folders over m_pDisplayNames; owned
    CDynamicList*       m_pConvertNames;        // the convert menu, its title first; owned
    int32_t             m_bEnabled;             // given to the combo box and the Delete button
    CClassInfo*         m_pNarrowClass;         // the shorter list's base; null: none
    CClassInfo*         m_pBaseClass;           // every class offered derives from it
    CJComboBox*         m_pCombo;               // null when not shown (as every control below)
    CJButton*           m_pObjectButton;
    CJButton*           m_pDeleteButton;
    CJPopUpMenu*        m_pConvertPopUp;
    CJButton*           m_pMoreLessButton;
    CJStatic*           m_pCommentLabel;        // above the object button
    int32_t             m_bShowAllClasses;      // off: the narrower list ("more"); on: all ("less")
    int32_t             m_nSelectedClass;       // the held object's class in the lists; -1: none
    int32_t             m_bCanClear;
    int32_t             m_bCanChange;
    int32_t             m_bUseCategories;       // list texts are "category/name", shown as folders
    bool                m_ListsFilled;          // the lists are made and filled when the combo box first needs them
    bool                m_Created;              // CreateControls has run
    CArrayPOD<CTranslator*> m_Translators;      // beside m_pConvertNames; entry 0 is null
};

extern template class CPObjectPropertyEditor<CPObjectReferenceProperty>;
extern template class CPObjectPropertyEditor<CPObjectProperty>;
