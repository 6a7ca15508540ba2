// Test-only property types and reflective classes shared by the object, descriptor, dynamic
// property and bit-stream tests, and their fixture that deletes the objects a test made. The real
// property types live in their own modules; these are just enough to drive the generic protocol.
#pragma once

#include "ArrayPOD.h"
#include "ClassInfo.h"
#include "DynamicProperty.h"
#include "File.h"
#include "FileFlags.h"
#include "MemFile.h"
#include "NetworkMessageStream.h"
#include "Object.h"
#include "Property.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace testprops {

// Calls the generic walks make, counted per process.
struct CCallCounts
{
    // Raised by CTestIntProperty alone, so a class's string or bit values add nothing to these
    // numbers.
    int m_Constructed = 0;
    int m_Destructed = 0;
    int m_Validated = 0;
    int m_Loaded = 0;
    int m_Searched = 0;
    int m_Editors = 0;
};
// Returns the one shared instance. A test that checks exact numbers assigns a fresh CCallCounts
// first.
CCallCounts& Counts();

// A 32-bit integer with a default and limits. Its bit form is a ranged integer.
class CTestIntProperty : public CProperty
{
public:
    typedef int32_t ValueType;

    // A descriptor that gives no limits gets -1000 to 1000. The limits act when text is read and
    // set the range of the bit form; the default is stored as given.
    CTestIntProperty(const char* name, const char* units, uint32_t offset, uint32_t size, int32_t editMode,
                     int32_t defaultValue, int32_t minimum = -1000, int32_t maximum = 1000)
        : CProperty(name, units, offset, size, editMode), m_Default(defaultValue), m_Min(minimum), m_Max(maximum) {}

    // Copies the default and the limits along with the base part. A derived class record holds
    // such copies, not the descriptors of its parent.
    CProperty*  Clone() const override                              { return new (__FILE__, __LINE__) CTestIntProperty(*this); }
    bool        IsSimpleValue() const override                      { return true; }
    void        CreateEditor(CObjectEditor*, void*, const CProperty*, const char*) const override { ++Counts().m_Editors; }
    // The source is read through its own descriptor, because the same value may lie at another
    // offset there. This descriptor only locates the destination.
    void        CopyValue(void* d, const void* s, const CProperty* sp) const override { Value<int32_t>(d) = sp->Value<int32_t>(s); }
    bool        IsEqual(const void* a, const void* b, const CProperty* pb) const override { return Value<int32_t>(a) == pb->Value<int32_t>(b); }
    // Gives the value a defined state of 0, not the default. Defaults come later from
    // SetToDefault, which is why a new object holds 0 where a reset one holds 1 or 3.
    void        ConstructValue(void* o) const override              { Value<int32_t>(o) = 0; ++Counts().m_Constructed; }
    void        DestructValue(void*) const override                 { ++Counts().m_Destructed; }
    void        SetToDefault(void* o) const override                { Value<int32_t>(o) = m_Default; }
    bool        IsDefault(const void* o) const override             { return Value<int32_t>(o) == m_Default; }
    void        ValueToText(const void* o, CJString& out) const override { out.Format("%d", Value<int32_t>(o)); }
    bool        ReadText(void* o, const CJString& text, CFile*) const override
    {
        int32_t v = text.ToInt();
        // Out-of-range text is pulled to the nearer limit, not rejected. With limits -3 and 3, 40
        // becomes 3, -8 becomes -3 and -2 stays as it is.
        Value<int32_t>(o) = v < m_Min ? m_Min : v > m_Max ? m_Max : v;
        return true;
    }
    void        WriteBinary(const void* o, CFile& file) const override { file << int(Value<int32_t>(o)); }
    bool        ReadBinary(void* o, CFile& file) const override
    {
        // Checked before reading, so a file with fewer than four bytes left fails without changing
        // the value.
        if (file.GetRemaining() < 4)
            return false;
        // Read into an int first, matching the int that WriteBinary puts out.
        int v = 0;
        file >> v;
        Value<int32_t>(o) = v;
        return true;
    }
    // Reader and writer must use the same limits, since the range decides how the number is coded.
    // ReadBits therefore passes the same m_Min and m_Max.
    void        WriteBits(const void* o, CNetworkMessageStream& s, const void*) const override { s.WriteRangedInt(Value<int32_t>(o), m_Min, m_Max); }
    bool        ReadBits(void* o, CNetworkMessageStream& s) const override { Value<int32_t>(o) = s.ReadRangedInt(m_Min, m_Max); return true; }
    bool        Validate(void*) const override                      { ++Counts().m_Validated; return true; }
    void        LoadReferencedItems(void*) const override           { ++Counts().m_Loaded; }
    void        SearchPropertyTree(void*, CPropertyTreeSearchCallBack&) const override { ++Counts().m_Searched; }

    int32_t     m_Default;
    int32_t     m_Min;
    int32_t     m_Max;
};

// An integer without a bit form of its own: only the object's flag bit travels.
class CTestSilentIntProperty : public CTestIntProperty
{
public:
    using CTestIntProperty::CTestIntProperty;
    // Has to be overridden again. The inherited Clone would make a plain CTestIntProperty, and the
    // copy in a derived record would start to write bits.
    CProperty*  Clone() const override                              { return new (__FILE__, __LINE__) CTestSilentIntProperty(*this); }
    // Writes nothing, and ReadBits takes nothing and reports success. The two have to stay
    // matched, or whatever follows in the stream would be read from the wrong position.
    void        WriteBits(const void*, CNetworkMessageStream&, const void*) const override {}
    bool        ReadBits(void*, CNetworkMessageStream&) const override { return true; }
};

// One bit of a word.
class CTestBitProperty : public CProperty
{
public:
    typedef uint32_t ValueType;

    CTestBitProperty(const char* name, const char* units, uint32_t offset, uint32_t size, int32_t editMode, uint32_t mask)
        : CProperty(name, units, offset, size, editMode), m_Mask(mask) {}

    CProperty*  Clone() const override                              { return new (__FILE__, __LINE__) CTestBitProperty(*this); }
    bool        IsSimpleValue() const override                      { return true; }
    // Lets generic code tell apart descriptors that share one offset.
    uint32_t    GetBitMask() const override                         { return m_Mask; }
    void        CopyValue(void* d, const void* s, const CProperty* sp) const override
    {
        uint32_t& word = Value<uint32_t>(d);
        // Replaces this one bit and keeps its neighbours, which belong to other descriptors. With
        // mask 2, a destination of 1 and a source of 3, the result is (1 & ~2) | (3 & 2) = 3.
        word = (word & ~m_Mask) | (sp->Value<uint32_t>(s) & m_Mask);
    }
    bool        IsEqual(const void* a, const void* b, const CProperty* pb) const override
    {
        // Both words are masked first, so a difference in another flag does not make this one
        // unequal.
        return (Value<uint32_t>(a) & m_Mask) == (pb->Value<uint32_t>(b) & m_Mask);
    }
    // The default of a flag is off. Only its own bit is cleared, so resetting one flag leaves the
    // others in the word alone.
    void        SetToDefault(void* o) const override                { Value<uint32_t>(o) &= ~m_Mask; }
    void        ValueToText(const void* o, CJString& out) const override { out = (Value<uint32_t>(o) & m_Mask) ? "1" : "0"; }
    bool        ReadText(void* o, const CJString& text, CFile*) const override
    {
        uint32_t& word = Value<uint32_t>(o);
        // A number other than zero sets the bit and zero clears it, which reads back the "1" and
        // "0" that ValueToText writes.
        word = text.ToInt() ? (word | m_Mask) : (word & ~m_Mask);
        return true;
    }
    // The flag has no binary form: nothing is written and ReadBinary consumes nothing, so the two
    // agree.
    void        WriteBinary(const void*, CFile&) const override     {}
    bool        ReadBinary(void*, CFile&) const override            { return true; }
    void        WriteBits(const void* o, CNetworkMessageStream& s, const void*) const override { s.WriteBool((Value<uint32_t>(o) & m_Mask) != 0); }
    bool        ReadBits(void* o, CNetworkMessageStream& s) const override
    {
        // The bit is read into a local first, because the stream delivers a whole bool while only
        // one bit of the shared word may change.
        bool set = false;
        s.ReadBool(set);
        uint32_t& word = Value<uint32_t>(o);
        word = set ? (word | m_Mask) : (word & ~m_Mask);
        return true;
    }

    uint32_t    m_Mask;
};

// A CJString value: a C++ value with its own lifetime, built in place only in raw storage.
class CTestStringProperty : public CProperty
{
public:
    typedef CJString ValueType;

    CTestStringProperty(const char* name, const char* units, uint32_t offset, uint32_t size, int32_t editMode,
                        const char* defaultText)
        : CProperty(name, units, offset, size, editMode), m_Default(defaultText) {}

    CProperty*  Clone() const override                              { return new (__FILE__, __LINE__) CTestStringProperty(*this); }
    bool        IsSimpleValue() const override                      { return true; }
    // Says that C++ itself constructs and destroys the member. An object's own construct and
    // destruct walks must leave such a value out, or the string would be built and torn down
    // twice.
    bool        HasNativeLifetime() const override                  { return true; }
    void        CopyValue(void* d, const void* s, const CProperty* sp) const override { Value<CJString>(d) = sp->Value<CJString>(s); }
    bool        IsEqual(const void* a, const void* b, const CProperty* pb) const override { return Value<CJString>(a).Compare(pb->Value<CJString>(b)) == 0; }
    // Placement new builds the string at the descriptor's offset without allocating storage for
    // the CJString object. It is meant for memory that holds no live string yet.
    void        ConstructValue(void* o) const override              { new (GetValueAddress(o)) CJString; }
    // Ends the string's life but leaves the memory under it alone, the counterpart of the
    // placement new above.
    void        DestructValue(void* o) const override               { Value<CJString>(o).~CJString(); }
    void        SetToDefault(void* o) const override                { Value<CJString>(o) = m_Default; }
    bool        IsDefault(const void* o) const override             { return Value<CJString>(o).Compare(m_Default) == 0; }
    void        ValueToText(const void* o, CJString& out) const override { out = Value<CJString>(o); }
    bool        ReadText(void* o, const CJString& text, CFile*) const override { Value<CJString>(o) = text; return true; }
    void        WriteBinary(const void* o, CFile& file) const override { file << Value<CJString>(o).GetText(); }
    bool        ReadBinary(void* o, CFile& file) const override
    {
        // ReadStringAlloc hands over a buffer that this method must release with delete[], which
        // happens only after the text has been assigned. If reading fails, the stored value is
        // left untouched.
        char* text = nullptr;
        if (!file.ReadStringAlloc(&text))
            return false;
        Value<CJString>(o) = text;
        delete[] text;
        return true;
    }
    void        WriteBits(const void* o, CNetworkMessageStream& s, const void*) const override { s.WriteString(Value<CJString>(o)); }
    // Passes on the stream's own answer, so a string that cannot be read is reported to the
    // caller.
    bool        ReadBits(void* o, CNetworkMessageStream& s) const override { return s.ReadString(Value<CJString>(o)); }

    CJString    m_Default;
};

// A file in memory whose stream state a test chooses (an object stream answers these for its
// pass; a plain file tracks no references and omits nothing).
class CTestMemoryFile : public CFile
{
public:
    CTestMemoryFile()                               { Attach(new (__FILE__, __LINE__) CMemFileBuf, FILE_READ | FILE_WRITE); }
    // Delegates first, so that the buffer is attached before the text is written to it. The seek
    // back to 0 makes the next read start at the first character of the text.
    explicit CTestMemoryFile(const std::string& text) : CTestMemoryFile()
    {
        Write(text.data(), uint32_t(text.size()));
        Seek(0);
    }

    std::string Contents()
    {
        // The cast holds because the constructor attaches a CMemFileBuf. A test that attaches
        // another kind of buffer must not call this.
        CMemFileBuf* buffer = static_cast<CMemFileBuf*>(GetFileBuf());
        // Built from pointer and size, so zero bytes within binary output are kept.
        return std::string(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetDataSize());
    }
    bool        IsTrackingReferences() const override   { return m_Tracking; }
    bool        IsOmittingDefaults() const override     { return m_Omitting; }

    // Off by default, as for a plain file; a test sets either flag directly before it uses the
    // file.
    bool        m_Tracking = false;
    bool        m_Omitting = false;
};

// ---- reflective test classes ----------------------------------------------------------------

class CObjTestBase : public CObject
{
    DECLARE_CLASS_INFO(CObjTestBase, CObject)
public:
    // Leaves A and B unnamed on purpose of the class macro: the descriptors set them to 0 during
    // construction, and ResetToDefaults is what brings in 1 and 2.
    CObjTestBase()             { }
    // Each level with descriptors releases its own values in its own destructor. For a derived
    // object this call covers only A and B, because C has already been released by then.
    ~CObjTestBase() override   { DestructOwnProperties(); }
    void        ValidateClass() override { ++m_ClassValidations; }

    int32_t     m_A;
    int32_t     m_B;
    int         m_ClassValidations = 0;     // not a property
};

class CObjTestDerived : public CObjTestBase
{
    DECLARE_CLASS_INFO(CObjTestDerived, CObjTestBase)
public:
    CObjTestDerived()           { }
    // Releases C while the object is still a CObjTestDerived. The compiler destroys m_Name after
    // this body, and the base destructor follows.
    ~CObjTestDerived() override { DestructOwnProperties(); }

    int32_t     m_C;
    CJString    m_Name;
};

// Repeats the member names, types and defaults of CObjTestBase without being related to it below
// CObject. Tests use it to show that class identity counts, not matching names or values.
class CObjTestOther : public CObject
{
    DECLARE_CLASS_INFO(CObjTestOther, CObject)
public:
    CObjTestOther()             { }
    ~CObjTestOther() override   { DestructOwnProperties(); }

    int32_t     m_A;
    int32_t     m_B;
};

class CObjTestFlags : public CObject
{
    DECLARE_CLASS_INFO(CObjTestFlags, CObject)
public:
    CObjTestFlags()             { }
    ~CObjTestFlags() override   { DestructOwnProperties(); }

    uint32_t    m_Flags = 0;                // the bits no descriptor names stay 0
    // Described by the silent integer, so its value is not carried in the bit form.
    int32_t     m_Count;
};

class CObjTestAbstract : public CObject
{
    // Adds no descriptors and so has nothing of its own to release. It is registered as abstract,
    // which makes its record's Create return null.
    DECLARE_CLASS_INFO(CObjTestAbstract, CObject)
};

// Objects made by a test, reset to their defaults, are deleted at its end.
class CMadeObjectsTest : public testing::Test
{
protected:
    // googletest calls this even when an ASSERT has ended the test early, so the objects made up
    // to that point are still released.
    void TearDown() override
    {
        // Deletes through CObject pointers, relying on the virtual destructor. An object in m_Made
        // must not be deleted by the test as well.
        for (uint32_t i = 0; i < m_Made.GetCount(); ++i)
            delete m_Made[i];
    }

    template <class T>
    T* Make()
    {
        T* object = new (__FILE__, __LINE__) T;
        // Construction leaves numbers at 0 and strings empty, so the reset is what gives tests the
        // declared defaults to start from.
        object->ResetToDefaults();
        // Hands the object to the fixture; the returned pointer stays usable until TearDown. T has
        // to derive from CObject and be constructible without arguments.
        m_Made.Add(object);
        return object;
    }

    // Holds plain pointers, so emptying or destroying the array deletes no object; the loop in
    // TearDown does that. Tests also add objects that they got from Create or Clone.
    CArrayPOD<CObject*> m_Made;
};

} // namespace testprops
