#include "ObjectClipboard.h"

#include "Clipboard.h"
#include "Console.h"
#include "ObjectFile.h"
#include "TrackedAllocator.h"
#include "ValueProperties.h"
#include "VirtualArray.h"

const char* const kClipboardLoadingName = "Your Clipboard!!!!!!";

IMPLEMENT_CLASS_INFO(CStringWrappedInAnObject, 1.0f)
{
    CLASS_PROPERTY(CJStringProperty, "String", nullptr, m_String, PROPERTY_SHOWN, "", nullptr);
}

CStringWrappedInAnObject::CStringWrappedInAnObject()
{
}

CStringWrappedInAnObject::~CStringWrappedInAnObject()
{
    DestructOwnProperties();
}

void CStringWrappedInAnObject::GetDescription(CJString& out, const char*) const
{
    out = m_String;
}

CObjectClipboard& GetObjectClipboard()
{
    static CObjectClipboard s_Clipboard(&GetClipboard());
    return s_Clipboard;
}

const char* GetObjectClipboardFormat()
{
    return "CObject";
}

void CObjectClipboard::Copy(CObject* object)
{
    if (!object)
        return;
    if (object->IsKindOf(CStringWrappedInAnObject::SGetClassInfo())) {
        m_pClipboard->PutText(static_cast<CStringWrappedInAnObject*>(object)->m_String);
        return;
    }
    uint32_t length = 0;
    uint8_t* text = WriteObjectTextToMemory(object, &length);
    ClipboardPutData(GetObjectClipboardFormat(), text, length);
    delete[] text;
}

// Clipboard text is not shipped data: another run, another build or a hand-edited text may name a
// class this program does not know or hold a text the reader takes apart. The reader ends the
// program on such data, so its fatal end is turned into an exception for this one read and the
// result is "no object".
CObject* CObjectClipboard::ReadObject()
{
    uint32_t size = 0;
    const uint8_t* text = static_cast<const uint8_t*>(m_pClipboard->Fetch(GetObjectClipboardFormat(), &size));
    if (!text)
        return nullptr;
    CJString saved = GetReferencingSource();
    GetReferencingSource() = kClipboardLoadingName;
    CObject* object = nullptr;
    bool fatal = false;
    SetFatalExitThrows(true);
    try {
        object = CreateObjectFromMemory(text, size);
    } catch (const CFatalExit&) {
        fatal = true;       // the reader's own report, naming the clipboard, has been shown
        object = nullptr;
    }
    SetFatalExitThrows(false);
    GetReferencingSource() = saved;
    if (!object && !fatal) {
        CJString message;
        message.Format("The object text on \"%s\" could not be read.", kClipboardLoadingName);
        ShowSystemMessage("Error", message.GetText());
    }
    return object;
}

CObject* CObjectClipboard::Paste()
{
    return ReadObject();
}

CClassInfo* CObjectClipboard::GetObjectClass()
{
    CObject* object = ReadObject();
    if (!object)
        return nullptr;
    CClassInfo* record = object->GetClassInfo();
    delete object;
    return record;
}

bool CObjectClipboard::CanPaste(const CClassInfo* slotClass)
{
    CClassInfo* record = GetObjectClass();
    if (!record)
        return false;
    for (CClassInfo* walk = record; walk; walk = walk->GetParent()) {
        if (!slotClass || walk == slotClass)
            return true;
    }
    return false;
}
