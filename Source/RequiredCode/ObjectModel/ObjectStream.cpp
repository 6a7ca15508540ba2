// The object stream, the process-wide state of object reading and the text form of objects.
#include "ObjectStream.h"
#include "Console.h"

#include "ClassInfoList.h"
#include "Debug.h"
#include "Object.h"
#include "ObjectFile.h"
#include "PerformanceMonitor.h"
#include "Property.h"
#include "ReferencePatcher.h"
#include "StringParse.h"
#include "TagText.h"
#include "TrackedAllocator.h"
#include "VirtualArray.h"

#include <assert.h>
#include <stdlib.h>
#include <string.h>

namespace {

CObjectReadHook g_ObjectReadHook = nullptr;

// Monitors are made on first use; the start-up registration below lists them in the monitor
// list before main, in this order, as every module's monitors are.
CPerformanceMonitor& ReadAsciiMonitor()
{
    static CPerformanceMonitor s_Monitor("Object_ReadAsciiNoReset", 1, 0.0f);
    return s_Monitor;
}

const bool s_MonitorsRegistered = [] {
    ReadAsciiMonitor();
    return true;
}();

const char kSeparatorLine[] = "----------";

// The line without its leading tabs, blanks, CR and LF; trailing characters stay.
CJString TrimLeading(const CJString& line)
{
    unsigned int count = line.CountLeadingWhitespace();
    return count ? line.Mid(count) : line;
}

bool StartsWith(const CJString& text, const char* prefix)
{
    return text.CompareN(prefix, (unsigned int)strlen(prefix)) == 0;
}

// Names are 8-bit; a 16-bit name keeps its characters below 256 and matches no property.
CJString NarrowName(const CJString& text)
{
    CJString name(text);
    if (name.IsWide())
        name.MakeNarrow();
    return name;
}

// Returns only in a user-file read, where the damage is recorded.
void ReportUnexpectedBrace(CObject* object)
{
    CJString source(GetReferencingSource());
    if (source.IsWide())
        source.MakeNarrow();
    CJString text;
    text.Format("Found unexpected '{' while parsing class \"%s\" in file \"%s\".  ReadCustomProperties was likely "
                "overridden without calling through to the base class for unhandled properties.",
                object->GetClassInfo()->GetClassName(), source.GetText());
    ReportObjectReadDamage("Fatal Error", text.GetText());
}

// A read that fails without ending the program: in a user-file read it still counts as damage.
void NoteUserFileDamage(const char* format, CObject* object)
{
    if (!CUserFileReadScope::SGetActive())
        return;
    CJString text;
    text.Format(format, object->GetClassInfo()->GetClassName());
    ReportObjectReadDamage("Fatal Error", text.GetText());
}

// The block header of a top-level read: "{" alone, or the name of the object's class or of one of
// its bases followed by "{".
bool ReadBlockHeader(CObject* object, CFile& file)
{
    CJString line;
    if (!file.ReadNonEmptyLine(line))
        return false;
    CJString trimmed = TrimLeading(line);
    if (trimmed.Compare("{") == 0)
        return true;
    CJString name = NarrowName(trimmed);
    name.TrimRight();
    CClassInfo* named = GetClassInfoList().Find(name.GetText());
    if (!named || !object->IsKindOf(named))
        return false;
    if (!file.ReadNonEmptyLine(line))
        return false;
    return TrimLeading(line).Compare("{") == 0;
}

} // namespace

CObjectStream::CObjectStream()
    : m_Patcher(new ("Source/RequiredCode/ObjectStream", __LINE__) CReferencePatcher),
      m_Finished(0), m_Text(1), m_OmitDefaults(0)
{
}

CObjectStream::~CObjectStream()
{
    Close();
    delete m_Patcher;
}

bool CObjectStream::Open(const char* path, uint32_t openFlags, bool ignoreReferences)
{
    if (!CFile::Open(path, openFlags))
        return false;
    m_Finished = 0;
    m_Patcher->Attach(this, openFlags, ignoreReferences);
    return true;
}

bool CObjectStream::Attach(CFileBuf* buffer, uint32_t openFlags, bool ignoreReferences)
{
    CFile::Attach(buffer, openFlags);
    m_Finished = 0;
    m_Patcher->Attach(this, openFlags, ignoreReferences);
    return true;
}

bool CObjectStream::Finish()
{
    if (m_Finished)
        return false;
    m_Finished = 1;
    m_Patcher->Finish();
    return true;
}

bool CObjectStream::Close()
{
    Finish();
    return CFile::Close();
}

bool CObjectStream::GetMode() const
{
    return m_Patcher->IsTracking();
}

void SetObjectReadHook(CObjectReadHook hook)
{
    g_ObjectReadHook = hook;
}

CObjectReadHook GetObjectReadHook()
{
    return g_ObjectReadHook;
}

CObjectStream* GetObjectStream(CFile& file)
{
    return dynamic_cast<CObjectStream*>(&file);
}

// ---- Writing --------------------------------------------------------------------------------

void WriteObjectAscii(CObject* object, CFile& file, bool withHeader)
{
    CObjectStream* stream = GetObjectStream(file);
    bool omittedBefore = stream && stream->IsOmittingDefaults();
    if (stream && object->OmitDefaultValues())
        stream->SetOmitDefaults(true);

    CClassInfo* record = object->GetClassInfo();
    if (withHeader) {
        file.NewLine(record->GetClassName());
        file.NewLine("{");
        file.Indent();
    }
    if (stream && stream->GetMode()) {
        CReferencePatcher* patcher = stream->GetReferencePatcher();
        patcher->BeginTextReferenceList();
        patcher->RegisterSavedObject(object);
        CJString line;
        line.Format("%s=0x%08X", kObjectIDName, GetObjectIdentifier(object));
        file.NewLine(line.GetText());
    }
    for (uint32_t i = 0; i < record->GetCount(); ++i) {
        CProperty* property = record->GetProperty(i);
        if (!property->IsWrittenInText(object, file))
            continue;
        property->WriteTextName(object, file);
        property->WriteTextValue(object, file);
    }
    object->WriteCustomProperties(file);
    if (withHeader) {
        file.Unindent();
        file.NewLine("}");
    }
    if (stream)
        stream->SetOmitDefaults(omittedBefore);
}

// ---- Nesting --------------------------------------------------------------------------------

namespace {

thread_local uint32_t t_ObjectNestingDepth = 0;
thread_local bool     t_ObjectNestingAbandoned = false;   // until the outermost level ends
thread_local CUserFileReadScope* t_UserFileReadScope = nullptr;   // the thread's open scope

void SkipLineAt(CFile& file, int32_t position)
{
    CJString skipped;
    file.Seek(uint32_t(position));
    file.ReadLine(skipped);
}

} // namespace

CObjectNestingScope::CObjectNestingScope()
    : m_TooDeep(++t_ObjectNestingDepth > kMaxObjectNestingDepth)
{
    // Reported once, at the first level too deep; the levels above fail quietly.
    if (m_TooDeep)
        t_ObjectNestingAbandoned = true;
    if (t_ObjectNestingDepth == kMaxObjectNestingDepth + 1) {
        CJString text;
        text.Format("The objects read from \"%s\" nest more than %u levels deep; the read fails.",
                    GetReferencingSource().GetText(), kMaxObjectNestingDepth);
        DebugPrint(text.GetText());
    }
}

CObjectNestingScope::~CObjectNestingScope()
{
    if (--t_ObjectNestingDepth == 0)
        t_ObjectNestingAbandoned = false;
}

bool CObjectNestingScope::SIsAbandoned()
{
    return t_ObjectNestingAbandoned || (t_UserFileReadScope && t_UserFileReadScope->HasFailed());
}

// ---- The non-fatal mode of user files -------------------------------------------------------

CUserFileReadScope::CUserFileReadScope()
    : m_Failed(false)
{
    assert(!t_UserFileReadScope && "user-file reads do not nest");
    t_UserFileReadScope = this;
}

CUserFileReadScope::~CUserFileReadScope()
{
    if (t_UserFileReadScope == this)
        t_UserFileReadScope = nullptr;
}

CUserFileReadScope* CUserFileReadScope::SGetActive()
{
    return t_UserFileReadScope;
}

void ReportObjectReadDamage(const char* title, const char* text)
{
    CUserFileReadScope* scope = t_UserFileReadScope;
    if (!scope) {
        ShowSystemMessage(title, text);
        ExitFatal();
    }
    if (!scope->m_Failed) {
        scope->m_Failed = true;
        scope->m_Reason = text;
    }
}

// ---- Reading --------------------------------------------------------------------------------

bool ReadObjectAscii(CObject* object, CFile& file)
{
    object->PreRead();
    object->ResetToDefaults();
    if (!ReadObjectAsciiNoReset(object, file, false))
        return false;
    CObjectStream* stream = GetObjectStream(file);
    if (stream && stream->GetMode()) {
        object->PostRead(nullptr);
    } else {
        // A top-level object cannot replace itself: no object is of this class.
        CClassThatCanNotBeConstructedOrDerivedFrom* place = nullptr;
        CTypedCObjectPointer<CClassThatCanNotBeConstructedOrDerivedFrom> pointer(&place);
        object->PostRead(&pointer);
    }
    return true;
}

// A nested object leaves the line that ends it unread (the read position goes back to the line's
// start); a top-level object reads through its closing brace. Text after that brace (such as the
// reference list) is not read here.
bool ReadObjectAsciiNoReset(CObject* object, CFile& file, bool nested)
{
    CObjectNestingScope nesting;
    if (nesting.IsTooDeep() || CObjectNestingScope::SIsAbandoned())
        return false;
    CMonitorScope timing(ReadAsciiMonitor());
    if (g_ObjectReadHook)
        g_ObjectReadHook();
    if (!nested && !ReadBlockHeader(object, file)) {
        NoteUserFileDamage("No block of class \"%s\" where one begins", object);
        return false;
    }

    CObjectStream* stream = GetObjectStream(file);
    CReferencePatcher* patcher = stream ? stream->GetReferencePatcher() : nullptr;
    CClassInfo* record = object->GetClassInfo();
    CProperty* first = nullptr;
    bool idAllowed = true;
    CJString line;
    CJString trimmed;
    CJString wideName;      // the narrowed name of a 16-bit line
    for (;;) {
        int32_t position = file.Tell();
        if (!file.ReadNonEmptyLine(line))
            break;
        if (line.IsWide()) {
            trimmed = TrimLeading(line);
        } else {
            // An 8-bit line is trimmed where it lies and becomes the trimmed line; the two
            // strings trade buffers, so no line makes a new one.
            const unsigned int lead = line.CountLeadingWhitespace();
            if (lead > 0) {
                const unsigned int length = line.GetLength();
                char* text = line.GetBuffer(0);
                memmove(text, text + lead, length - lead + 1);
                line.ReleaseBuffer((int)(length - lead));
            }
            CJString previous(static_cast<CJString&&>(trimmed));
            trimmed = static_cast<CJString&&>(line);
            line = static_cast<CJString&&>(previous);
        }
        if (StartsWith(trimmed, kSeparatorLine))
            continue;
        if (trimmed.GetAt(0) == '}') {
            if (!nested)
                break;
            file.Seek(uint32_t(position));
            return true;
        }
        if (trimmed.GetAt(0) == '{') {
            ReportUnexpectedBrace(object);
            return false;
        }
        int equals = trimmed.Find('=');
        if (equals < 0)
            continue;
        CJString value = trimmed.Mid((unsigned int)equals + 1);
        // The name: an 8-bit line is ended at its "=" where it lies (the value is copied out
        // above, and a line that ends the loop never has one); a 16-bit line's is narrowed.
        const char* name;
        if (trimmed.IsWide()) {
            wideName = NarrowName(trimmed.Mid(0, (unsigned int)equals));
            name = wideName.GetText();
        } else {
            trimmed.SetAt((unsigned int)equals, 0);
            name = trimmed.GetText();
        }

        if (idAllowed && ::CompareNoCase(name, kObjectIDName) == 0) {
            CJString number = NarrowName(value);
            if (patcher)
                patcher->RegisterLoadedObject(uint32_t(strtoul(number.GetText(), nullptr, 0)), object);
            continue;
        }
        CProperty* property = record->FindProperty(name);
        if (!property)
            property = record->FindPropertyMatching(name);
        if (property) {
            if (nested) {
                if (!first) {
                    first = property;
                } else if (property == first) {
                    file.Seek(uint32_t(position));
                    return true;
                }
            }
            ReadObjectPropertyLine(object, property, name, value, file, position);
            if (CObjectNestingScope::SIsAbandoned())
                return false;
            idAllowed = false;
            // Every line read moves the reading on: a property that took nothing from its line
            // and left the position at its start must not be handed the same line again.
            if (file.Tell() <= position)
                SkipLineAt(file, position);
            continue;
        }
        const char* qualifier = strstr(name, "::");
        if (qualifier) {
            // A qualified line whose property is found is read and done with; the class part is
            // not checked.
            if (CProperty* named = record->FindProperty(qualifier + 2)) {
                ReadQualifiedPropertyValue(object, named, value, file);
                idAllowed = false;
                continue;
            }
        }
        if (::CompareNoCase(name, kReferenceListLocationName) == 0) {
            if (patcher) {
                CJString location = NarrowName(value);
                patcher->ReadTextReferenceList(location.GetText());
            }
            continue;
        }
        if (nested) {
            file.Seek(uint32_t(position));
            return true;
        }
        object->ReadCustomProperties(name, value, file);
        if (CObjectNestingScope::SIsAbandoned())
            return false;
        idAllowed = false;
    }
    // The end of the file inside a block, or a closing line with more than the brace, fails.
    if (trimmed.Compare("}") == 0)
        return true;
    NoteUserFileDamage("The block of class \"%s\" does not end with a closing brace", object);
    return false;
}

bool ReadObjectPropertyLine(CObject* object, CProperty* property, const char* name, const CJString& value,
                            CFile& file, int32_t linePosition)
{
    return property->ReadLine(object, name, value, &file, linePosition);
}

bool ReadQualifiedPropertyValue(CObject* object, CProperty* property, const CJString& value, CFile& file)
{
    return property->ReadText(object, value, &file);
}

// ---- The XML-like form ----------------------------------------------------------------------

void WriteObjectXml(CObject* object, CFile& file)
{
    CClassInfo* record = object->GetClassInfo();
    CJString tagName = MakeTagName(CJString(record->GetClassName()));
    CJString tag;
    MakeOpenTag(tag, tagName);
    file.NewLine(tag.GetText());
    file.Indent();
    for (uint32_t i = 0; i < record->GetCount(); ++i) {
        CProperty* property = record->GetProperty(i);
        if (property->GetNameString().IsNotEmpty() && property->ShouldSave(object))
            property->WriteXml(object, file);
    }
    object->WriteCustomXml(file);
    file.Unindent();
    MakeCloseTag(tag, tagName);
    file.NewLine(tag.GetText());
}
