// DejaVu Sans as the default face "!default.ttf" in a temporary "Resources/" folder for the
// benchmarks that draw text. The working folder is that folder only while the faces open (an
// open face keeps its file), so other benchmarks keep theirs.
#pragma once

#include "BlitType.h"
#include "Frame.h"
#include "FreeTypeFontFace.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

class CBenchFontFolder
{
public:
    CBenchFontFolder()                                      = default;
    CBenchFontFolder(const CBenchFontFolder&)               = delete;
    CBenchFontFolder& operator=(const CBenchFontFolder&)    = delete;
    ~CBenchFontFolder()
    {
        if (!m_Folder[0])
            return;
        char path[4200];
        snprintf(path, sizeof(path), "%s/Resources/!default.ttf", m_Folder);
        unlink(path);
        snprintf(path, sizeof(path), "%s/Resources", m_Folder);
        rmdir(path);
        rmdir(m_Folder);
    }

    // Makes the folder, registers the face at 32 bits a pixel with the blit tables built, and runs
    // openFaces inside it; false when anything failed.
    template <class OpenFaces>
    bool Open(OpenFaces openFaces)
    {
        strcpy(m_Folder, "/tmp/marlowind-fontbench-XXXXXX");
        char previous[4096];
        if (!mkdtemp(m_Folder)) {
            m_Folder[0] = '\0';
            return false;
        }
        if (!getcwd(previous, sizeof(previous)) || chdir(m_Folder) != 0)
            return false;
        mkdir("Resources", 0700);
        bool ready = symlink("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "Resources/!default.ttf") == 0;
        if (ready) {
            SetFrameBitDepth(32);           // glyphs stay 32-bit, as on a 32-bit screen
            CBlitType::SInitTables();
            RegisterFontFiles();
            openFaces();
        }
        return chdir(previous) == 0 && ready;
    }

private:
    char    m_Folder[64] = {};
};
