// References between objects in object streams: while saving, the patcher notes which objects
// were written and which identifiers were referred to and appends the reference list; while
// loading, it maps the identifiers found in the stream to the new objects and fills every
// reference field once the pass ends, so that a reference may name an object stored later.
#pragma once

#include "ArrayPOD.h"
#include "JString.h"
#include "MemoryPool.h"
#include "Object.h"

#include <stdint.h>

class CObject;
class CObjectStream;
class CPublisher;

// What a reading pass asks of publishers once it has filled every field. The publisher module
// implements it; the patcher knows publishers only through it.
class CPublisherHook
{
public:
    virtual CPublisher* AsPublisher(CObject* object) = 0;       // null when the object is none
    virtual void        ConvertLegacySubscribers(CPublisher* publisher) = 0;
    virtual void        RefreshSubscriberNames(CPublisher* publisher) = 0;

protected:
                        ~CPublisherHook() = default;
};

// ---- Object identifiers ---------------------------------------------------------------------
// An object's identifier is a non-zero 32-bit serial that no other live object shares; it is
// handed out on first request and kept for as long as the object lives. Null has identifier 0.
// Identifiers are never addresses: a 64-bit address does not fit the stored 32-bit word.

uint32_t    GetObjectIdentifier(const CObject* object);
// Gives the object's identifier back; a later object at the same address gets a new one. Safe
// for an object that never had one.
void        ForgetObjectIdentifier(const CObject* object);
uint32_t    GetObjectIdentifierCount();             // live objects that hold an identifier

// ---- Programming errors ---------------------------------------------------------------------
// Programming errors found while data is written go to the game's programming-error hook; until
// a game installs one they are printed as debug messages.

typedef void (*CProgrammingErrorHook)(const CJString& text);
void        SetProgrammingErrorHook(CProgrammingErrorHook hook);
void        ReportProgrammingError(const char* text);

// ---- The patcher ----------------------------------------------------------------------------

enum EReferenceMode : uint32_t
{
    kReferencesTracked = 0,
    kReferencesIgnored = 1
};

// The text lines and binary words the patcher adds to an object stream.
extern const char kReferenceListLocationName[];     // "Referenced Object List Location"
extern const char kReferenceListHeading[];           // "Referenced Objects"
extern const char kObjectIDName[];                   // "Object ID"
extern const char kNotSavedErrorLine[];              // the "Error=" line of an unsaved identifier
const uint32_t    kTextListPlaceholder   = 0x00420042;
const uint32_t    kBinaryListPlaceholder = 42;
const uint32_t    kBinaryListSignature   = 0x12345678;

// A reference field waiting for its target.
struct CPatchItem
{
    uint32_t    m_OldID;        // the target's identifier in the stream
    CObject**   m_Field;        // the reference member; holds the old identifier until resolved
    int32_t     m_Resolved;     // 1 when the target was already loaded when the field was queued
};

// The stored form of one entry of a pass's loaded objects: the identifier an object carried in a
// stream and the object made for it. The patcher keeps its entries as plain records (below).
class CAddressOldNew : public CObject
{
    DECLARE_CLASS_INFO(CAddressOldNew, CObject)
public:
                        CAddressOldNew();
                        ~CAddressOldNew() override;

    uint32_t            m_OldID;            // not a property
    CObject*            m_pNewObject;       // "New Object To Be Patched"; not owned
};

// A loaded object and the identifier it carried in the stream.
struct CLoadedObject
{
    uint32_t    m_OldID;
    CObject*    m_Object;       // not owned
};

// How far a reading pass had come; what was registered after it can be forgotten.
struct CPatcherMark
{
    uint32_t    m_Pending;
    uint32_t    m_Loaded;
    uint32_t    m_Deferred;
};

// One per object stream, created and deleted by it. A pass runs from Attach to Finish.
class CReferencePatcher : public CPooledClassBase
{
public:
    enum EListFormat : uint32_t { kFormatText = 0, kFormatBinary = 1, kFormatNone = 2 };

                        CReferencePatcher();
                        ~CReferencePatcher();

    // Opens a pass; the lists of the previous pass stay as they are.
    void                Attach(CObjectStream* stream, uint32_t openFlags, bool ignoreReferences);
    // Ends the pass once: a writing pass appends the reference list and fills the placeholder,
    // a reading pass (open flags with FILE_READ) fills the pending reference fields.
    void                Finish();

    // Saving.
    void                BeginTextReferenceList();       // the first object of a pass writes the placeholder line
    void                BeginBinaryReferenceList();     // the first object of a pass writes the placeholder word
    void                RegisterSavedObject(const CObject* object);
    void                AddReferencedID(uint32_t id);   // once each; nothing for 0 or when ignoring

    // Loading.
    void                ReadTextReferenceList(const char* valueText);
    void                ReadBinaryReferenceList();
    void                RegisterLoadedObject(uint32_t oldID, CObject* object);
    // Fills the field at once when the target is known, else parks the old identifier in it
    // and queues it. Parked identifiers are only ever compared and overwritten, never followed.
    // The class name is not needed to patch and is not kept.
    void                AddPatch(uint32_t oldID, const char* className, CObject** field);
    CObject*            FindLoadedObject(uint32_t oldID) const;
    // A read that failed deletes the objects it made: before that, the patcher forgets every
    // pending field, loaded object and deferred publisher registered since the mark, so that
    // finishing the pass touches none of them.
    CPatcherMark        GetMark() const;
    void                DiscardSince(const CPatcherMark& mark);
    // A publisher whose legacy subscribers are still pending fields converts them only after
    // this pass has filled them.
    void                DeferLegacyConversion(CPublisher* publisher);
    bool                IsFieldPending(CObject* const* field) const;
    // The patcher of an active reading pass that waits to fill the field, or null.
    static CReferencePatcher* SFindPatcherOfPendingField(CObject* const* field);
    // A publisher being destroyed is taken out of every pass that waits to convert it.
    static void         SForgetPublisher(CPublisher* publisher);
    // The publishers' way in: installed by every publisher when it is made, so that a pass
    // finds one whenever a publisher exists.
    static void         SSetPublisherHook(CPublisherHook* hook);
    // Storage that holds reference fields or loaded objects and moves or goes away while a reading
    // pass runs (an array that grows or is emptied) tells the passes, so that no field is filled
    // and no object found at an address that no longer holds it: moved fields are filled and moved
    // objects found at their new place, dropped fields are never filled and dropped objects never
    // found (their entries stay, empty, so that marks still count them).
    static void         SMovePendingFields(const void* oldBlock, size_t bytes, void* newBlock);
    static void         SDropPendingFields(const void* block, size_t bytes);

    bool                IsActive() const                { return m_Active != 0; }
    bool                IsTracking() const              { return m_ReferenceMode == kReferencesTracked; }
    uint32_t            GetReferenceMode() const        { return m_ReferenceMode; }
    int32_t             GetListPosition() const         { return m_ListPosition; }
    uint32_t            GetListFormat() const           { return m_Format; }
    uint32_t            GetOpenFlags() const            { return m_OpenFlags; }
    bool                HasReadList() const             { return m_ListRead != 0; }
    const CArrayPOD<uint32_t>&      GetReferencedIDs() const    { return m_ReferencedIDs; }
    const CArrayPOD<uint32_t>&      GetSavedIDs() const         { return m_SavedIDs; }
    const CArrayPOD<CLoadedObject>& GetLoadedObjects() const    { return m_LoadedObjects; }
    const CArrayPOD<CPatchItem>&    GetPendingPatches() const   { return m_PendingPatches; }
    uint32_t            GetDeferredPublisherCount() const { return m_DeferredPublishers.GetCount(); }

private:
                        CReferencePatcher(const CReferencePatcher&) = delete;
    CReferencePatcher&  operator=(const CReferencePatcher&) = delete;

    void                AddPendingPatch(uint32_t oldID, CObject** field, bool resolved);
    void                ResolvePatches();
    void                WriteReferenceList();
    void                WriteTextReferenceList();
    void                WriteBinaryReferenceList();
    void                SetReading(bool reading);       // listed among the patchers with pending fields

    int32_t             m_Active;           // 1 from Attach until Finish
    int32_t             m_ListPosition;     // -1 until the pass met its first placeholder or list;
                                            // saving: where the placeholder is; loading: where reading resumed
    uint32_t            m_Format;           // EListFormat of the placeholder or list met first
    uint32_t            m_OpenFlags;        // of the pass; FILE_READ makes Finish resolve
    CObjectStream*      m_Stream;           // of the pass; not owned
    uint32_t            m_ReferenceMode;    // EReferenceMode of the pass
    int32_t             m_ListRead;         // a "Referenced Objects" list was read in this pass
    int32_t             m_Listed;           // listed among the reading patchers
    CArrayPOD<CLoadedObject> m_LoadedObjects;   // in registration order; the first of an identifier not dropped wins
    CArrayPOD<CPatchItem>    m_PendingPatches;  // in queue order
    CArrayPOD<uint32_t>      m_ReferencedIDs;   // saving: first-reference order, no duplicates; loading: the list read
    CArrayPOD<uint32_t>      m_SavedIDs;        // objects written in the pass, duplicates allowed
    CArrayPOD<CPublisher*>   m_DeferredPublishers;  // converted after the fields are filled
};
