// Readers and writers of source image files: the common interface of the formats, the registry
// through which frame building finds the one image file of a name, and loading a file into a
// frame through the format's reader and a filter chain.
#pragma once

#include "JString.h"
#include "Object.h"

#include <stdint.h>

class CFrame;
class CFrameFilter;

class CFrameImageIO : public CObject
{
    DECLARE_CLASS_INFO(CFrameImageIO, CObject)

public:
                        CFrameImageIO();
                        ~CFrameImageIO() override;

    // ---- what a format answers, in slot order ------------------------------------------------
    // True when frames built from this format are rebuilt on every load.
    virtual bool        AlwaysRebuild() = 0;
    virtual const char* GetExtension() = 0;                     // ".TGA"
    virtual bool        Write(CFrame* frame, const char* path, uint32_t openFlags) = 0;
    // True when the file should be rewritten in the format's compressed form before it is used.
    virtual bool        NeedsRecompression(const char* path) = 0;
    // Fills the frame from the size bytes of a whole file; 0 when the file is refused. The bit
    // depth is what GetBitDepth answered for the same bytes. Never reads past the bytes.
    virtual uint32_t    Read(CFrame* frame, const uint8_t* bytes, uint32_t size, const char* path,
                             int bitDepth) = 0;
    virtual int         GetBitDepth(const uint8_t* bytes, uint32_t size) = 0;   // 0: not readable

    // ---- the registry --------------------------------------------------------------------------
    // The registry does not own the prototypes. The built-in formats are entered first, ".RLA"
    // before ".TGA", whatever order the modules start in.
    static void         SRegister(CFrameImageIO* prototype);
    static uint32_t     SGetCount();
    static const char*  SGetAt(uint32_t index);                 // the extension; index below the count
    // A new instance (the caller deletes it) of the first registered format whose extension
    // equals the text ignoring ASCII case, with an empty path; null when none does.
    static CFrameImageIO* SFindByExtension(const char* extension);
    // A new instance bound to the one image file of that name in the folder (or of the name
    // alone for a null folder); null when there is none. Two files of one name are fatal.
    static CFrameImageIO* SFindSourceImage(const char* folder, const char* name, uint32_t openFlags);
    // SFindByExtension with the path folder/name + extension (name + extension for a null folder).
    static CFrameImageIO* SCreateForPath(const char* folder, const char* name, const char* extension);

    // The capacity of the read buffer that every load shares; it only grows.
    static uint32_t     SGetReadBufferCapacity();

    // ---- one file ---------------------------------------------------------------------------
    // Loads m_Path into the frame and passes it through the chain (the default chain of loaded
    // frames when none is given). An uncompressed file met on the way is rewritten compressed
    // when it may be written. True when the frame has pixels afterwards. Main thread only: every
    // load shares one read buffer.
    bool                LoadFrame(CFrame* frame, CFrameFilter* chain, uint32_t openFlags);
    bool                Save(CFrame* frame, uint32_t openFlags);    // Write to m_Path

    CJString            m_Path;             // the file this instance reads or writes; empty until set

private:
    void                Recompress(const uint8_t* bytes, uint32_t size, int bitDepth, uint32_t openFlags);
};
