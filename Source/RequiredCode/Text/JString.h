// The system's string value: one pointer to a shared, reference-counted buffer from the memory
// pools, copied on write; 8-bit text that widens to 16-bit when a character above 255 is stored.
#pragma once

#include <stdarg.h>
#include <stdint.h>
#include <string.h>


// The block behind every string: three header words, then the text and one terminator byte.
// A buffer whose reference count is above 1 is never written.
//
// A buffer made to grow by appending carries a hidden record in front of its header: the room
// its pool block really has and the stored length of its text. Its visible capacity stays the
// exact one (the characters asked for), while appends fill the hidden room without a new block
// and without measuring the text again. The top bit of the count word marks such a buffer.
struct CJStringBuffer {
    // Strings pointing at the buffer, plus kGrowableFlag and a full flag. Sound threads copy
    // strings, so every access is atomic: it goes through the compiler's atomic operations
    // (what std::atomic is built on), which keeps <atomic> out of the header nearly every unit
    // includes.
    uint32_t              m_RefCount;
    uint32_t              m_Capacity; // text bytes less the last: n for 8-bit, 2n + 1 for 16-bit characters
    int32_t               m_Wide;     // 0: 8-bit characters; 1: 16-bit characters in machine order

    static const uint32_t kGrowableFlag = 0x80000000u;
    // The text fills the capacity: its length is the character capacity, known without
    // measuring. Set only on a buffer just made and filled; cleared before any write in place.
    // 8-bit text and 16-bit text have a flag each, so that the length of 8-bit text is the
    // capacity word as it stands, read without looking at the width.
    static const uint32_t kFullFlag = 0x40000000u;       // 8-bit: the length is m_Capacity
    static const uint32_t kFullWideFlag = 0x20000000u;   // 16-bit: the length is m_Capacity / 2
    static const uint32_t kCountMask = 0x1FFFFFFFu;

    char*           GetText()             { return reinterpret_cast<char*>(this + 1); }
    const char*     GetText() const       { return reinterpret_cast<const char*>(this + 1); }
    uint16_t*       GetWideText()         { return reinterpret_cast<uint16_t*>(this + 1); }
    const uint16_t* GetWideText() const   { return reinterpret_cast<const uint16_t*>(this + 1); }
    unsigned int    GetCharCapacity() const { return m_Wide ? m_Capacity / 2 : m_Capacity; }
    // The shared empty buffer is never written: its count is kept per thread and added up here.
    uint32_t        GetRefCount() const;
    bool            IsGrowable() const    { return (__atomic_load_n(&m_RefCount, __ATOMIC_RELAXED) & kGrowableFlag) != 0; }
};
static_assert(sizeof(CJStringBuffer) == 12, "the pool block is the header, the capacity and one byte");

class CJString {
public:
    // ---- construction -----------------------------------------------------------------------
                    CJString();                                 // shares the empty buffer
                    CJString(const CJString& other);            // shares the other's buffer
                    CJString(CJString&& other) noexcept;        // takes it; other becomes empty
                    CJString(const char* text);                 // null gives empty
                    CJString(const char* text, unsigned int length); // stops at a zero, zero-fills
                    CJString(const uint16_t* text);             // always 16-bit
                    CJString(const uint16_t* text, unsigned int length);
                    CJString(const char16_t* text);
                    CJString(const char16_t* text, unsigned int length);
                    CJString(uint16_t character, unsigned int count);
                    CJString(const char* a, unsigned int lengthA, const char* b, unsigned int lengthB);
                    ~CJString();

    // ---- assignment -------------------------------------------------------------------------
    CJString&       operator=(const CJString& other);
    CJString&       operator=(CJString&& other) noexcept;
    CJString&       operator=(const char* text);
    void            Assign(const CJString& other);
    void            Assign(const char* text);
    void            Assign(const char* text, unsigned int length);
    void            Assign(const uint16_t* text);
    void            Assign(const uint16_t* text, unsigned int length);
    void            AssignLeft(const CJString& other, unsigned int count);

    // ---- appending --------------------------------------------------------------------------
    void            Append(const char* text);                   // null appends nothing
    void            Append(const char* text, unsigned int length);
    void            Append(const uint16_t* text, unsigned int count);
    void            Append(const CJString& other);
    void            Append(const CJString& other, unsigned int count);
    void            AppendRepeated(uint16_t character, unsigned int count);
    CJString&       operator+=(const CJString& other);
    CJString&       operator+=(const char* text);               // null ignored
    CJString&       operator+=(char character);
    CJString&       operator+=(uint16_t character);
    CJString&       operator<<(const CJString& other);
    CJString&       operator<<(const char* text);
    CJString&       operator<<(char character);
    CJString&       operator<<(int value);                      // "%d"
    CJString&       operator<<(unsigned int value);             // "%u"
    CJString&       operator<<(double value);                   // "%f"

    // ---- access -----------------------------------------------------------------------------
    const char*     GetText() const         { return m_pBuffer->GetText(); }
    const uint16_t* GetWideText() const     { return m_pBuffer->GetWideText(); }
    unsigned int    GetLength() const
                    {
                        const CJStringBuffer* buffer = m_pBuffer;
                        const uint32_t word = __atomic_load_n(&buffer->m_RefCount, __ATOMIC_RELAXED);
                        // Filled 16-bit text and the rest are answered out of line, which keeps
                        // this inlined part short.
                        return (word & CJStringBuffer::kFullFlag) ? buffer->m_Capacity : GetLengthSlowly();
                    }
    unsigned int    GetByteLength() const;                      // 2 x length for 16-bit text
    unsigned int    GetByteSize() const;                        // bytes with the terminator
    bool            IsEmpty() const         { return m_pBuffer->m_Wide ? GetWideText()[0] == 0 : GetText()[0] == 0; }
    bool            IsNotEmpty() const      { return !IsEmpty(); }
    bool            IsWide() const          { return m_pBuffer && m_pBuffer->m_Wide != 0; }
    uint16_t        GetAt(unsigned int index) const;            // 0 for an empty string; no bounds check
    uint16_t        operator[](unsigned int index) const { return GetAt(index); }
    uint16_t        GetAtChecked(unsigned int index) const;     // 0 at or beyond the length
    uint16_t        GetAtUnchecked(unsigned int index) const
                    { return m_pBuffer->m_Wide ? GetWideText()[index] : (uint16_t)(unsigned char)GetText()[index]; }
    unsigned char   GetByteAt(unsigned int index) const { return (unsigned char)GetText()[index]; }
    void            SetAt(unsigned int index, uint16_t character); // index may be the length (terminator)

    // ---- substrings -------------------------------------------------------------------------
    CJString        Mid(unsigned int start) const;
    CJString        Mid(unsigned int start, unsigned int count) const;
    CJString        Right(unsigned int count) const;

    // ---- buffer control ---------------------------------------------------------------------
    void            Empty();
    void            SafeEmpty();                                // for strings destroyed in place
    void            ClearKeepCapacity();
    void            Reserve(unsigned int characters);
    void            FreeExtra();
    unsigned int    GetSpareCapacity() const;
    bool            IsBelowCapacity() const;
    void            MakeUnique(unsigned int characters);        // copy on write, exact size
    void            MakeUniqueDiscard(unsigned int characters); // the same without keeping the text
    char*           GetBuffer(unsigned int characters);
    uint16_t*       GetWideBuffer(unsigned int characters);     // does not widen the string
    char*           GetBufferForOverwrite(unsigned int characters);
    void            ReleaseBuffer(int length = -1);             // -1: up to the first terminator

    // ---- comparison (negative, zero or positive, like strcmp) ----------------------------------
    int             Compare(const CJString& other) const;
    int             Compare(const char* text) const;
    int             CompareNoCase(const CJString& other) const; // 8-bit pairs fold to lower case, 16-bit to upper
    int             CompareNoCase(const char* text) const;
    int             CompareN(const CJString& other, unsigned int n) const;
    int             CompareN(const char* text, unsigned int n) const;
    int             CompareNoCaseN(const CJString& other, unsigned int n) const;
    int             CompareNoCaseN(const char* text, unsigned int n) const;

    // ---- width conversion -------------------------------------------------------------------
    void            MakeWide();
    void            MakeNarrow();                               // characters above 255 become '*'
    bool            IsNarrowable() const;
    void            MakeNarrowFirstBytes();                     // keeps the high byte of each character

    // ---- formatting and numbers -------------------------------------------------------------
    void            Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void            FormatV(const char* format, va_list arguments);
    void            AppendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void            AppendFormatV(const char* format, va_list arguments);
    void            FormatWithThousands(int value);
    void            SetInt(int value);
    int             ToInt() const;
    float           ToFloat() const;
    void            SetHex(const void* bytes, unsigned int count);
    static void     FormatClockTime(double seconds, CJString& output);
    static void     FormatDuration(double seconds, CJString& output);
    void            FormatMinutesSeconds(const char* format, float seconds);

    // ---- placeholders (each first turns the first "%%" into "%") ---------------------------------
    bool            SubstituteString(const CJString& string);
    bool            SubstituteInt(int value, int padMode = 0, int width = 0);
    bool            AppendInt(int value, int padMode = 0, int width = 0);
    bool            SubstituteFloat(double value, int padMode = 0, int width = 0, int precision = 0);
    bool            AppendFloat(double value, int padMode = 0, int width = 0, int precision = 0);
    bool            ReplaceTokenWithInt(const char* token, int value, int padMode = 0, int width = 0);
    bool            RemoveFirstStringPlaceholder();
    bool            UnescapePercent();

    // ---- search (character positions; -1 when not found or when start is past the text) ------
    int             Find(uint16_t character, unsigned int start = 0, bool forward = true) const
                    {
                        // The common case inline, straight into the library's search: a caller
                        // looking for a separator in a short path pays for little else.
                        if (forward && !m_pBuffer->m_Wide && character - 1u < 255u) {
                            const unsigned int length = GetLength();
                            if (start >= length)
                                return -1;
                            const char* text = GetText();
                            const void* found = memchr(text + start, character, length - start);
                            return found ? int(static_cast<const char*>(found) - text) : -1;
                        }
                        return FindCharacter(character, start, forward);
                    }
    int             Find(const CJString& needle, unsigned int start = 0) const;
    int             Find(const char* needle, unsigned int start = 0) const;
    int             FindNoCase(const CJString& needle, unsigned int start = 0) const;
    int             FindNoCase(const char* needle, unsigned int start = 0) const;
    unsigned int    Count(uint16_t character) const;
    unsigned int    CountLines(unsigned int start = 0) const;
    bool            IsWhitespaceAt(unsigned int index) const;
    unsigned int    CountLeadingWhitespace() const;
    bool            IsBlank() const;
    bool            HasNonWhitespace() const { return !IsBlank(); }

    // ---- replace, insert, delete ------------------------------------------------------------
    bool            ReplaceFirst(const char* find, const CJString& replacement, unsigned int start = 0);
    bool            ReplaceFirst(const CJString& find, const CJString& replacement, unsigned int start = 0);
    unsigned int    ReplaceAll(const char* find, const CJString& replacement, unsigned int start = 0);
    unsigned int    ReplaceAll(const CJString& find, const CJString& replacement, unsigned int start = 0);
    unsigned int    ReplaceAllNoCase(const char* find, const CJString& replacement, unsigned int start = 0);
    unsigned int    ReplaceAllNoCase(const char* find, int value, unsigned int start = 0);
    void            ReplaceRange(unsigned int position, unsigned int count, const CJString& string);
    void            Delete(unsigned int position, unsigned int count);
    void            Insert(unsigned int position, const CJString& string);
    void            InsertChar(unsigned int position, uint16_t character);
    void            Insert(const char* text, unsigned int position);

    // ---- trimming, case and character sets --------------------------------------------------
    void            TrimLeft();
    void            TrimRight();
    void            RemoveWhitespace();
    void            KeepOnly(const char* set);
    void            MakeUpper();
    void            MakeLower();
    void            ReplaceChar(uint16_t from, uint16_t to);
    bool            RemovePrefixNoCase(const char* prefix);
    bool            RemovePrefixNoCase(const CJString& prefix);
    bool            RemoveSuffixNoCase(const char* suffix);
    bool            RemoveSuffixNoCase(const CJString& suffix);
    void            SplitAt(CJString& left, CJString& right, uint16_t character) const;

    // ---- lists and paths --------------------------------------------------------------------
    void            AppendWithSeparator(const char* separator, const char* text);
    void            AppendWithSeparator(const char* separator, const CJString& text);
    void            AppendWithSeparator(const CJString& separator, const CJString& text);
    void            AppendPath(const char* text);
    void            AppendPath(const char* text, unsigned int length);
    void            AppendPath(const CJString& text);
    void            MakePath(const char* folder, const char* file);
    void            MakePath(const char* folder, const char* name, const char* extension);
    void            MakeAssetFilePath(const char* root, const char* assetName, const char* fileName,
                                      const char* extension);
    void            MakeAssetPath(const char* root, const char* assetName, const char* extension);
    void            SplitPath(CJString* folder, CJString* file) const;
    static void     SplitPath(const char* path, CJString* folder, CJString* file);

    // ---- carrier of 16-bit text through 8-bit files: "UNICODE-HEX<" four digits per character ">"
    static void     ToNarrowWithUnicodeHex(CJString& output, const CJString& string);
    void            DecodeUnicodeHex();

    // ---- internals, public for the diagnostics of tests -------------------------------------
    static CJStringBuffer* GetEmptyBuffer();
    const CJStringBuffer*  GetStringBuffer() const { return m_pBuffer; }

private:
    static CJStringBuffer* AllocBuffer(unsigned int characters, bool wide);
    void            Release();
    void            Attach(CJStringBuffer* buffer);
    void            TakeBuffer(CJStringBuffer* buffer);         // release the own buffer, keep the new one
    // The empty buffer always counts as shared: its count is at least 1 plus this string.
    bool            IsShared() const;
    bool            HasStoredLength() const;
    unsigned int    GetLengthSlowly() const;                    // filled 16-bit, a stored length, or measured
    int             FindCharacter(uint16_t character, unsigned int start, bool forward) const;
    static void     MarkFull(CJStringBuffer* buffer);           // a new buffer whose text fills it
    void            ForgetStoredLength();
    void            SetStoredLength(unsigned int length);
    void            MakeRoomToAppend(unsigned int length, unsigned int characters);
    void            MakeWideWithRoom(unsigned int characters);
    void            AssignWide(const uint16_t* text, unsigned int length);
    void            AppendNarrowUnits(const char* text, unsigned int count);
    char*           MakeNarrowForOverwrite(unsigned int characters); // unique 8-bit room, text not kept

    CJStringBuffer* m_pBuffer; // never null while the string lives
};

static_assert(sizeof(CJString) == sizeof(void*), "a string is one pointer");

// The first `count` characters of the text (all of it when shorter), one fewer when the cut would
// fall between the two halves of a surrogate pair: a character from beyond the 16-bit plane,
// which 16-bit text holds as two units, is kept whole or left out, never cut in half.
CJString LeftWholeCharacters(const CJString& text, unsigned int count);

// The silent start-up exercise of the string class; answers the total length of its results.
int JStringSelfTest(void* record);
