// A playable sound: sample data decoded on first use, and a chain of copies that share the data so
// that a sound asked to play while it still plays can sound again on top of itself. The device's
// kind of sound (the output layer) overrides the virtual operations and runs the bodies here first.
#pragma once

#include "MemoryPool.h"

#include <stdint.h>

class CSoundDevice;

// Play flags: a playing sound hands the call on to its copy chain.
const uint32_t kPlayUseCopy = 1;

class CSound : public CPooledClassBase
{
    friend class CSoundDevice;          // keeps the playing list through m_pNextPlaying

public:
                            CSound();
                            CSound(const CSound&) = delete;
    CSound&                 operator=(const CSound&) = delete;

    // ---- virtual operations, in slot order -------------------------------------------------------
    // Every one but the destructor is the device's; the bodies of Create, CopyFrom, Play,
    // SetFrequency, SetPan, Stop and Release here are what the device's overrides run first.
    //
    // Create: back to a fresh, silent sound at 22050 Hz; pending name, pending copy and list index stay.
    virtual bool            Create() = 0;
    // Makes this sound a copy of the source, sharing its data. A source still pending makes the
    // copy pending too: false now, completed by EnsureLoaded.
    virtual bool            CopyFrom(CSound* source) = 0;
    // True when the device must start its output. Bit 0 (kPlayUseCopy): a playing sound passes
    // the call to its next available copy instead.
    virtual bool            Play(uint32_t flags) = 0;
    virtual bool            SetVolume(int32_t attenuation) = 0;     // attenuation as the output hears it
    virtual bool            SetFrequency(int32_t hertz) = 0;        // true when the value changed
    virtual bool            SetPan(int32_t pan) = 0;                // true when the value changed
    virtual bool            Stop() = 0;                             // true when it was playing
    // Stops, drops the data statistics, the pending state and the whole copy chain.
    virtual bool            Release() = 0;
    virtual                 ~CSound();
    virtual bool            IsPlaying() = 0;
    // Decodes the file: sets the data size, the base frequency and the format flags.
    virtual bool            Load(const char* fileName, uint32_t fileFlags) = 0;

    // ---- loading ---------------------------------------------------------------------------------
    // Deferred: the file is only named and decoded on first use. Immediate: decoded now; false
    // when it cannot be, with the statistics unchanged.
    bool                    LoadFile(const char* fileName, bool noRestart, bool deferred, uint32_t fileFlags);
    // Completes a pending load or copy. Every query and setter below calls it first.
    void                    EnsureLoaded();
    void                    Preload(bool decode);       // decode, or only read the file into memory
    // Replaces a pending file name by a memory buffer holding the whole file.
    void                    ReadDataIntoMemory();
    bool                    IsPending() const           { return m_pPendingFileName || m_pPendingCopySource; }

    // ---- playing -----------------------------------------------------------------------------------
    // The sound of the chain that is to play now: null when this sound already answered in this
    // device frame; itself at the channel limit, when it is free, or when no copy can be made.
    CSound*                 GetAnAvailableCopy();
    bool                    CheckPlaying();             // IsPlaying; a finished sound leaves the playing list
    void                    SetAttenuation(int32_t attenuation);    // own attenuation, applied at once

    // ---- queries (each decodes a pending sound first) -----------------------------------------------
    int32_t                 GetFrequency();
    int32_t                 GetBaseFrequency();
    float                   GetDuration();              // seconds of the decoded data
    int32_t                 GetAttenuation() const      { return m_Attenuation; }
    int32_t                 GetPan() const              { return m_Pan; }
    int32_t                 GetGroup() const            { return m_Group; }
    uint32_t                GetDataSize() const         { return m_DataSize; }
    int32_t                 GetListIndex() const        { return m_ListIndex; }
    const char*             GetPendingFileName() const  { return m_pPendingFileName; }
    CSound*                 GetPendingCopySource() const { return m_pPendingCopySource; }
    CSound*                 GetNextCopy() const         { return m_pNextCopy; }
    uint32_t                GetLastAskedFrame() const   { return m_LastAskedFrame; }
    bool                    DucksOthers() const         { return m_DucksOthers != 0; }
    bool                    IsStereo() const            { return m_Stereo != 0; }
    bool                    Is16Bit() const             { return m_16Bit != 0; }
    bool                    IsNoRestart() const         { return m_NoRestart != 0; }
    bool                    IsLoaded() const            { return m_Loaded != 0; }
    bool                    IsSuspended() const         { return m_Suspended != 0; }

    // ---- plain setters ---------------------------------------------------------------------------------
    void                    SetDucksOthers(bool value)  { m_DucksOthers = value; }
    void                    SetNoRestart(bool value)    { m_NoRestart = value; }
    void                    SetListIndex(int32_t index) { m_ListIndex = index; }
    // Suspending stops the sound; resuming only clears the flag.
    void                    SetSuspended(bool suspended);

protected:
    int32_t                 m_Group;                // mixing-channel group; 0 in this system
    uint32_t                m_DataSize;             // bytes of sample data this sound loaded; 0 for copies
    char*                   m_pPendingFileName;     // owned; the file to decode on first use
    CSound*                 m_pPendingCopySource;   // the sound to copy on first use
    bool                    m_DucksOthers;          // exempt from ducking; ends it when it leaves the list
    bool                    m_Stereo;               // format of the loaded data
    bool                    m_16Bit;
    bool                    m_NoRestart;            // Play leaves it alone while it plays
    bool                    m_Loaded;               // holds decoded data
    bool                    m_Suspended;            // refused by Play, skipped when copies are sought
    int32_t                 m_Frequency;            // playback rate in Hz
    uint32_t                m_LastAskedFrame;       // device frame of the last GetAnAvailableCopy
    CSound*                 m_pNextCopy;            // owned; the next sound of the copy chain
    CSound*                 m_pNextPlaying;         // link of the device's playing list
    int32_t                 m_BaseFrequency;        // sample rate of the loaded data
    int32_t                 m_Pan;                  // -10000 full left .. 10000 full right
    int32_t                 m_ListIndex;            // the sound list's item index; -1 until handed out
    int32_t                 m_Attenuation;          // the sound's own attenuation

private:
    void                    FreePendingFileName(bool deleteBuffer);
    void                    CompletePending();          // EnsureLoaded's work
};
