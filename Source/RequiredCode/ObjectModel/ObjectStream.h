// The object stream: the file through which objects are written and read in their text and
// binary forms, carrying the pass's reference mode and the patcher that makes references
// between objects survive a save and a load.
#pragma once

#include "File.h"
#include "JString.h"

#include <stdint.h>

class CObject;
class CProperty;
class CReferencePatcher;

class CObjectStream : public CFile
{
public:
                        CObjectStream();
                        ~CObjectStream() override;      // closes, then deletes the patcher

    // Open and Attach start a pass with its reference mode; most files are written and read
    // with references ignored.
    bool                Open(const char* path, uint32_t openFlags, bool ignoreReferences);
    bool                Attach(CFileBuf* buffer, uint32_t openFlags, bool ignoreReferences);   // always true
    // Ends the pass once: after writing the reference list is appended, after reading the
    // pending references are filled. True when it did so now.
    bool                Finish();
    bool                FinishReferences()              { return Finish(); }
    // Finish, then CFile::Close; false when something written could not be stored.
    bool                Close() override;

    bool                GetMode() const;                // true when the pass tracks references
    bool                IsTrackingReferences() const override { return GetMode(); }
    bool                IsOmittingDefaults() const override   { return m_OmitDefaults != 0; }
    void                SetOmitDefaults(bool omit)      { m_OmitDefaults = omit ? 1 : 0; }
    void                SetBinary(bool binary)          { m_Text = binary ? 0 : 1; }
    bool                IsText() const                  { return m_Text != 0; }
    bool                IsFinished() const              { return m_Finished != 0; }
    CReferencePatcher*  GetReferencePatcher() const     { return m_Patcher; }

private:
                        CObjectStream(const CObjectStream&) = delete;
    CObjectStream&      operator=(const CObjectStream&) = delete;

    CReferencePatcher*  m_Patcher;          // owned, from the pools
    int32_t             m_Finished;         // 0 after every open or attach, 1 once the pass has ended
    int32_t             m_Text;             // 1 in text mode; the binary writer and reader clear it
    int32_t             m_OmitDefaults;     // set by the writer for the duration of one object
};

// ---- Process-wide state of object reading ---------------------------------------------------

typedef void (*CObjectReadHook)();

// Called at the start of reading every object, text or binary; null (the default) for none.
void            SetObjectReadHook(CObjectReadHook hook);
CObjectReadHook GetObjectReadHook();

// The object stream behind a file, or null for a plain file (which tracks no references).
CObjectStream*  GetObjectStream(CFile& file);

// ---- Nesting --------------------------------------------------------------------------------
// Reading recurses once per level of objects held inside objects, so damaged data could nest
// deep enough to exhaust the stack. One scope per object read counts the levels of the calling
// thread; a read found deeper than the limit reports it and fails, and so does every read that
// encloses it, so that no enclosing level goes on reading the lines the failed level left.
const uint32_t  kMaxObjectNestingDepth = 128;

class CObjectNestingScope
{
public:
                        CObjectNestingScope();
                        ~CObjectNestingScope();
    bool                IsTooDeep() const               { return m_TooDeep; }
    // A level of the current read was too deep, or a user-file read has found damage.
    static bool         SIsAbandoned();

private:
                        CObjectNestingScope(const CObjectNestingScope&) = delete;
    CObjectNestingScope& operator=(const CObjectNestingScope&) = delete;

    bool                m_TooDeep;
};

// ---- The non-fatal mode of user files -------------------------------------------------------
// Files that the user or the program writes (the player statistics, installed level sets) may be
// damaged by a crash, a full disk or a hand edit; shipped data may not. While a scope is open on
// a thread, damage that would end the program (an unknown or unsuitable class, a misplaced "{",
// a block of another class or one that never closes, a value a property refuses) and a property
// name the class does not know are recorded instead: the first report's text is kept, and every
// read of the pass fails from there on, as a read nested too deep does. Scopes do not nest.
class CUserFileReadScope
{
public:
                        CUserFileReadScope();
                        ~CUserFileReadScope();
    bool                HasFailed() const               { return m_Failed; }
    const CJString&     GetReason() const               { return m_Reason; }
    static CUserFileReadScope* SGetActive();            // the thread's open scope, or null

private:
    friend void         ReportObjectReadDamage(const char* title, const char* text);
                        CUserFileReadScope(const CUserFileReadScope&) = delete;
    CUserFileReadScope& operator=(const CUserFileReadScope&) = delete;

    bool                m_Failed;
    CJString            m_Reason;               // the text of the first report
};

// Damage found in object data. Outside a user-file read it shows the system message with the
// title and ends the program (exit code -1); inside one it is recorded and the call returns, the
// caller then failing its read.
void            ReportObjectReadDamage(const char* title, const char* text);

// ---- The text form of objects ---------------------------------------------------------------
// A class-name line, "{", one line per stored property ("name=value", nested objects in their own
// blocks), "}"; lines end in CR LF and every level inside a block is indented by one tab. Each
// operation takes the file a property hands on; it is the object stream of the pass, and a plain
// file is treated as a stream that ignores references.

// Writes the object; without the header only the lines inside the braces are written.
void            WriteObjectAscii(CObject* object, CFile& file, bool withHeader);
// PreRead, ResetToDefaults, the top-level read and, on success, PostRead.
bool            ReadObjectAscii(CObject* object, CFile& file);
// Reads property lines into the object without resetting it. A top-level read wants the block
// with its braces (a class-name line of the object's class or a base class may come first); a
// nested read ends at the first line its class cannot place, at the repetition of its first
// property or at a "}", each left unread for the enclosing object.
bool            ReadObjectAsciiNoReset(CObject* object, CFile& file, bool nested);
bool            ReadObjectPropertyLine(CObject* object, CProperty* property, const char* name,
                                       const CJString& value, CFile& file, int32_t linePosition);
bool            ReadQualifiedPropertyValue(CObject* object, CProperty* property, const CJString& value,
                                           CFile& file);

// The XML-like form: the class name as a tag (characters not allowed in a tag become "_") around
// one element per saved property. Nothing in the game reads it.
void            WriteObjectXml(CObject* object, CFile& file);
bool            SaveObjectAsXml(CObject* object, const char* path, uint32_t openFlags);
