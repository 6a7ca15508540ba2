// Members that choose an item of a named list (a frame, a sound, a font, a board set): held as a
// 32-bit index, stored by the item's name, found again by name when read, and sent through the
// bit stream by name once and by index afterwards.
#pragma once

#include "PropertyTypes.h"

#include <stdint.h>

class CListFilter;
class CVirtualArray;
class CVirtualArray;

// ---------------------------------------------------------------------------------------------
// CListPropertyABC
//
// The member is an int32_t index into GetList (object): 0 is the first item; -1 (no item) comes
// only from a binary form naming an item the list lacks. A name that text names but the list
// lacks stops the program with the not-found report, which names the file being read, ":" and the
// property, unless an option below catches it (tried in the order listed).
// ---------------------------------------------------------------------------------------------

class CListPropertyABC : public CProperty
{
public:
    typedef int32_t     ValueType;
    typedef TPropertySetter<int32_t> Setter;

                        CListPropertyABC(const char* name, const char* units, uint32_t valueOffset,
                                         uint32_t valueSize, int32_t editMode, const char* defaultName,
                                         Setter setter, uint32_t listOption);

    bool                IsSimpleValue() const override              { return true; }
    void                CopyValue(void* destination, const void* source, const CProperty* sourceProperty) const override;
    bool                IsEqual(const void* a, const void* b, const CProperty* propertyOfB) const override;
    // No default name: 0, written directly. Otherwise the default name's item through the setter;
    // a default the list lacks stops the program naming the built-in default as the source.
    void                SetToDefault(void* object) const override;
    // The item's name; empty for an index outside the list.
    void                ValueToText(const void* object, CJString& out) const override;
    // The name's item (see SetValueFromName). From a file, for a list that holds the class's own
    // objects: when the result is item 0, the item named like this object takes its place.
    bool                ReadText(void* object, const CJString& text, CFile* file) const override;
    bool                IsDefault(const void* object) const override;
    // The name as a 32-bit length and its characters (length 0 outside the list).
    void                WriteBinary(const void* object, CFile& file) const override;
    // Never stops the program: a name the list lacks gives -1 (or is added, with
    // m_AddMissingNames). A name over 255 characters or one cut short by the end of the file
    // answers false with the member unchanged.
    bool                ReadBinary(void* object, CFile& file) const override;
    void                WriteBits(const void* object, CNetworkMessageStream& stream, const void* reference) const override;
    bool                ReadBits(void* object, CNetworkMessageStream& stream) const override;
    void                LoadReferencedItems(void* object) const override;   // the chosen item's LoadItem
    void                SearchPropertyTree(void* object, CPropertyTreeSearchCallBack& callBack) const override;
    // The row builder registered for the exact type, else the one registered for every list
    // choice (under CListPropertyABC), so that derived choices get the list row too.
    void                CreateEditor(CObjectEditor* editor, void* object, const CProperty* groupProperty,
                                     const char* label) const override;

    virtual CVirtualArray* GetList(const void* object) const = 0;
    virtual CListFilter* GetListFilter() const                      { return m_pListFilter; }

    // Through the setter when there is one.
    void                SetValue(void* object, int32_t index) const;
    // Blank text (or none) is item 0 without a look-up. Otherwise the list's item of that name;
    // missing: added (m_AddMissingNames), a decimal index below the count (m_AcceptIndexText),
    // the default item (m_UseDefaultWhenMissing), else the not-found stop. Then SetValue.
    void                SetValueFromName(void* object, const char* name) const;
    int32_t             GetValue(const void* object) const          { return Value<int32_t>(object); }
    // 0 without a default name; else the default's index, -1 when the list lacks it.
    int32_t             GetDefaultIndex(const void* object) const;
    int32_t             GetDynamicValue(const CObject* object) const;   // the default index when none
    void                SetDynamicValue(CObject* object, int32_t index) const;

    const char*         GetDefaultName() const                      { return m_pDefaultName; }
    uint32_t            GetListOption() const                       { return m_ListOption; }
    int32_t             GetPopUpWidth() const                       { return m_PopUpWidth; }
    CVirtualArray*      GetOwnList() const                          { return m_pOwnList; }
    void                SetListFilter(CListFilter* filter)          { m_pListFilter = filter; }
    void                SetOwnList(CVirtualArray* list)             { m_pOwnList = list; }
    void                SetPopUpWidth(int32_t width)                { m_PopUpWidth = width; }

    // Options that declarations set directly after construction.
    int32_t             m_AcceptIndexText;      // a decimal index selects the item when no name matches
    int32_t             m_UseDefaultWhenMissing; // a missing name selects the default item
    int32_t             m_AllowEdit;            // the editor row may offer "Edit"
    int32_t             m_AllowNew;             // the editor row may offer a new item
    int32_t             m_ShowFileNamePart;     // the text form is the part after the last "/" or "\"
    int32_t             m_AddMissingNames;      // a missing name is added to the list

private:
    const char*         m_pDefaultName;         // not owned; null or empty: the first item
    uint32_t            m_ListOption;           // for the editor row's pop-up
    Setter              m_Setter;
    CListFilter*        m_pListFilter;          // not owned; null: every item
    int32_t             m_PopUpWidth;           // -1: the row's own width
    CVirtualArray*      m_pOwnList;             // not owned; the list of the class's own objects
};

// The list is given by the declaration (lists are process-wide objects).
class CListProperty : public CListPropertyABC
{
public:
                        CListProperty(const char* name, uint32_t valueOffset, uint32_t valueSize,
                                      CVirtualArray* list, int32_t editMode, const char* defaultName,
                                      Setter setter, uint32_t listOption);
    // The form of the property line (CLASS_PROPERTY).
                        CListProperty(const char* name, const char* units, uint32_t valueOffset,
                                      uint32_t valueSize, int32_t editMode, CVirtualArray* list,
                                      const char* defaultName, Setter setter, uint32_t listOption);

    CProperty*          Clone() const override;
    CVirtualArray*      GetList(const void* object) const override  { (void)object; return m_pList; }
    void                SetList(CVirtualArray* list)                { m_pList = list; }

private:
    CVirtualArray*      m_pList;                // not owned
};

// The list is a member of the object itself (a CVirtualArray at a fixed offset).
class CMemberListProperty : public CListPropertyABC
{
public:
                        CMemberListProperty(const char* name, uint32_t valueOffset, uint32_t valueSize,
                                            uint32_t listOffset, int32_t editMode, const char* defaultName,
                                            Setter setter, uint32_t listOption);
                        CMemberListProperty(const char* name, const char* units, uint32_t valueOffset,
                                            uint32_t valueSize, int32_t editMode, uint32_t listOffset,
                                            const char* defaultName, Setter setter, uint32_t listOption);

    CProperty*          Clone() const override;
    CVirtualArray*      GetList(const void* object) const override;
    void                SetList(uint32_t listOffset)                { m_ListOffset = listOffset; }

private:
    uint32_t            m_ListOffset;           // bytes from the object to its list member
};
