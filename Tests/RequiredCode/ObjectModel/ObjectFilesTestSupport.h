// Reflective classes of the object-file tests, with two test-only property types (a text held in
// a CJString, the object tests' string property without a default, and an object reference),
// just enough to drive the text and binary forms and the patcher.
#pragma once

#include "ClassInfo.h"
#include "File.h"
#include "MemFile.h"
#include "Object.h"
#include "ObjectStream.h"
#include "ObjectTestSupport.h"
#include "Property.h"
#include "PropertyTypes.h"
#include "ReferencePatcher.h"

#include <stdio.h>
#include <stdlib.h>
#include <string>

namespace objfiles {

// A text held in a CJString member, empty by default.
class CFileTestTextProperty : public testprops::CTestStringProperty
{
public:
    CFileTestTextProperty(const char* name, const char* units, uint32_t offset, uint32_t size, int32_t editMode)
        : CTestStringProperty(name, units, offset, size, editMode, "") {}

    CProperty*  Clone() const override                      { return new (__FILE__, __LINE__) CFileTestTextProperty(*this); }
};

// A reference to an object owned elsewhere, stored as the target's identifier: "0x%08X (Class)".
class CFileTestReferenceProperty : public CProperty
{
public:
    typedef CObject* ValueType;

    CFileTestReferenceProperty(const char* name, const char* units, uint32_t offset, uint32_t size, int32_t editMode)
        : CProperty(name, units, offset, size, editMode) {}

    CProperty*  Clone() const override                      { return new (__FILE__, __LINE__) CFileTestReferenceProperty(*this); }
    bool        IsSimpleValue() const override              { return true; }
    void        CopyValue(void* d, const void* s, const CProperty* sp) const override { Value<CObject*>(d) = sp->Value<CObject*>(s); }
    bool        IsEqual(const void* a, const void* b, const CProperty* pb) const override { return Value<CObject*>(a) == pb->Value<CObject*>(b); }
    void        ConstructValue(void* o) const override      { Value<CObject*>(o) = nullptr; }
    void        SetToDefault(void* o) const override        { Value<CObject*>(o) = nullptr; }
    bool        IsDefault(const void* o) const override     { return Value<CObject*>(o) == nullptr; }
    void        ValueToText(const void* o, CJString& out) const override
    {
        CObject* target = Value<CObject*>(o);
        out = target ? target->GetClassInfo()->GetClassName() : "";
    }
    void        WriteTextValue(const void* o, CFile& file) const override
    {
        CObject* target = Value<CObject*>(o);
        uint32_t id = GetObjectIdentifier(target);
        if (CObjectStream* stream = GetObjectStream(file))
            stream->GetReferencePatcher()->AddReferencedID(id);
        CJString text;
        if (target)
            text.Format("0x%08X (%s)", id, target->GetClassInfo()->GetClassName());
        file.WriteLine(text);
    }
    bool        ReadText(void* o, const CJString& text, CFile* file) const override
    {
        CObjectStream* stream = file ? GetObjectStream(*file) : nullptr;
        char* end = nullptr;
        uint32_t id = uint32_t(strtoul(text.GetText(), &end, 0));
        if (end == text.GetText() || !stream) {
            Value<CObject*>(o) = nullptr;
            return true;
        }
        stream->GetReferencePatcher()->AddPatch(id, nullptr, &Value<CObject*>(o));
        return true;
    }
    void        WriteBinary(const void* o, CFile& file) const override
    {
        uint32_t id = GetObjectIdentifier(Value<CObject*>(o));
        if (CObjectStream* stream = GetObjectStream(file))
            stream->GetReferencePatcher()->AddReferencedID(id);
        file << id;
    }
    bool        ReadBinary(void* o, CFile& file) const override
    {
        uint32_t id = 0;
        file >> id;
        if (CObjectStream* stream = GetObjectStream(file))
            stream->GetReferencePatcher()->AddPatch(id, nullptr, &Value<CObject*>(o));
        return true;
    }
};

// ---- reflective test classes ----------------------------------------------------------------

// Two integers, both 0 by default.
class Cls : public CObject
{
    DECLARE_CLASS_INFO(Cls, CObject)
public:
    Cls()               { }
    ~Cls() override     { DestructOwnProperties(); }

    int32_t     m_A;
    int32_t     m_B;
};

class ClsDerived : public Cls
{
    DECLARE_CLASS_INFO(ClsDerived, Cls)
public:
    ClsDerived()            { }
    ~ClsDerived() override  { DestructOwnProperties(); }

    int32_t     m_C;
};

// A value, a text and a reference to another node; counts its validations and read hooks.
class CFileTestNode : public CObject
{
    DECLARE_CLASS_INFO(CFileTestNode, CObject)
public:
    CFileTestNode()             { }
    ~CFileTestNode() override   { DestructOwnProperties(); }

    void        ValidateClass() override                    { ++m_Validations; }
    void        PreRead() override                          { ++m_PreReads; }
    void        PostRead(CGenericTypedCObjectPointer* place) override
    {
        ++m_PostReads;
        m_PostReadHadPlace = place != nullptr;
    }
    void        WriteCustomProperties(CFile& file) override
    {
        if (m_WriteCustom)
            file.NewLine("Custom=yes");
    }

    int32_t     m_Value;
    CJString    m_Text;
    CObject*    m_pLink;
    int         m_Validations = 0;      // not properties
    int         m_PreReads = 0;
    int         m_PostReads = 0;
    bool        m_PostReadHadPlace = false;
    bool        m_WriteCustom = false;
};

// The same members, but written with tab indentation off and default values left out.
class CFileTestPlain : public CObject
{
    DECLARE_CLASS_INFO(CFileTestPlain, CObject)
public:
    CFileTestPlain()            { }
    ~CFileTestPlain() override  { DestructOwnProperties(); }

    bool        UsesIndentation() override                  { return false; }
    bool        OmitDefaultValues() override                { return true; }

    int32_t     m_First;
    int32_t     m_Second;
};

// A class whose stored form tracks object references, so that saving it writes the reference
// list to disk.
class CFileTestTracked : public CObject
{
    DECLARE_CLASS_INFO(CFileTestTracked, CObject)
public:
    CFileTestTracked()              { }
    ~CFileTestTracked() override    { DestructOwnProperties(); }

    bool        UsesObjectReferences() override             { return true; }

    int32_t     m_Value;
    CObject*    m_pLink;
};

// ---- helpers --------------------------------------------------------------------------------

inline std::string ToStd(const uint8_t* bytes, uint32_t length)
{
    return std::string(reinterpret_cast<const char*>(bytes), length);
}

// The bytes of a memory stream written so far.
inline std::string StreamText(CObjectStream& stream)
{
    CMemFileBuf* buffer = static_cast<CMemFileBuf*>(stream.GetFileBuf());
    return ToStd(buffer->GetData(), buffer->GetDataSize());
}

// A stream over a new memory file, in the given reference mode.
inline void AttachMemory(CObjectStream& stream, uint32_t flags, bool ignoreReferences)
{
    stream.Attach(new (__FILE__, __LINE__) CMemFileBuf, flags, ignoreReferences);
}

// A stream that reads a copy of the text.
inline void AttachText(CObjectStream& stream, const std::string& text, bool ignoreReferences)
{
    uint8_t* block = new (__FILE__, __LINE__) uint8_t[text.size() + 1];
    memcpy(block, text.data(), text.size());
    stream.Attach(new (__FILE__, __LINE__) CMemFileBuf(block, uint32_t(text.size()), true), FILE_READ, ignoreReferences);
}

inline std::string Hex(uint32_t value)
{
    char text[16];
    snprintf(text, sizeof(text), "0x%08X", value);
    return text;
}

} // namespace objfiles
