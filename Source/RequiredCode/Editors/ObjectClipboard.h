// The object clipboard: whole reflective objects travel between editors as their object text under
// the private flavour "CObject" of the process's clipboard; a wrapped text travels as plain text.
#pragma once

#include "Object.h"
#include "JString.h"

class CClassInfo;
class CClipboard;

// One text, as an object, for the editors that put texts where objects go. Its description is the
// text itself.
class CStringWrappedInAnObject : public CObject
{
    DECLARE_CLASS_INFO(CStringWrappedInAnObject, CObject)
public:
                        CStringWrappedInAnObject();
                        ~CStringWrappedInAnObject() override;
    void                GetDescription(CJString& out, const char* textToRemove) const override;

    CJString            m_String;               // the wrapped text
};

// The name object-reading messages give while the clipboard's object text is read.
extern const char* const kClipboardLoadingName;   // "Your Clipboard!!!!!!"

class CObjectClipboard
{
public:
    explicit            CObjectClipboard(CClipboard* clipboard) : m_pClipboard(clipboard) {}

    // A wrapped text goes out as plain text, any other object as its object text.
    void                Copy(CObject* object);
    // A new object (the caller owns it) from the clipboard's object text; null when there is
    // none or it does not read back (one message then names the clipboard).
    CObject*            Paste();
    CClassInfo*         GetObjectClass();           // null when Paste would give null
    // With a class: whether the clipboard's object is of it or of a class derived from it. With
    // null: whether there is any object.
    bool                CanPaste(const CClassInfo* slotClass);

private:
    CObject*            ReadObject();

    CClipboard*         m_pClipboard;           // the process's text clipboard; not owned
};

CObjectClipboard&   GetObjectClipboard();
const char*         GetObjectClipboardFormat();     // "CObject"
