// What the board-drawing benchmarks read, made once for the run: the box, lock and tile
// pictures, the sheets, the HUD options, board effects, game and multi-mouse rules, the title font
// and the "Untested Level" overlay set, in a data folder of their own; and a 20 x 15 board of
// them at rest.
#pragma once

#include "BenchBoard.h"

#include "BoardEffects.h"
#include "BoardLayout.h"
#include "BrinewickRules.h"
#include "FileListList.h"
#include "FlocktapRules.h"
#include "Font.h"
#include "FontList.h"
#include "Frame.h"
#include "FrameList.h"
#include "FrameOverlayOptions.h"
#include "FreeTypeFontFace.h"
#include "GeneralObjects.h"
#include "HudOptions.h"
#include "PixelColor.h"
#include "Sequence.h"
#include "SequenceList.h"
#include "Tile.h"
#include "TileStyleSheet.h"

#include <limits.h>
#include <stdio.h>
#include <unistd.h>

#include <string>

namespace BenchBoard {

// A 40 x 40 picture of the colour with a transparent corner, as the game's tiles and marks have,
// or opaque, as its crates are.
inline CFrame* CellPicture(int red, int green, int blue, bool opaque = false)
{
    CFrame* picture = new (__FILE__, __LINE__) CFrame;
    picture->Create(40, 40, 32);
    picture->Fill(CPixelColor(red, green, blue, 255));
    for (int y = 0; y < 6 && !opaque; ++y)
        for (int x = 0; x < 6 - y; ++x)
            picture->SetPixel(x, y, CPixelColor(0, 0, 0, 0));
    return picture;
}

inline std::string Numbered(const char* stem, uint32_t number)
{
    char name[64];
    snprintf(name, sizeof(name), "%s%02u", stem, number);
    return name;
}

// What the drawing reads, made once in a fresh folder that is the working folder meanwhile: the
// box, lock and tile pictures, the sheets, the HUD options, board effects, game and multi-mouse rules, the
// title font and the "Untested Level" overlay set.
inline bool PrepareData()
{
    static int s_Ready = -1;
    if (s_Ready >= 0)
        return s_Ready != 0;
    s_Ready = 0;
    char previous[PATH_MAX];
    if (!EnterNewDataFolder("marlowind-board-draw-bench", previous))
        return false;
    bool written = WriteHudPosition() &&
                   WriteDataFile("Resources/HUD Options.Object.txt", "CHudOptions\r\n{\r\n}\r\n") &&
                   WriteDataFile("Resources/Board Effects.Object.txt", "CBoardEffects\r\n{\r\n}\r\n") &&
                   WriteDataFile("Resources/Brinewick Rules.Object.txt", "CBrinewickRules\r\n{\r\n}\r\n") &&
                   WriteDataFile("Resources/Flocktap Rules.Object.txt", "CFlocktapRules\r\n{\r\n}\r\n") &&
                   WriteDataFile("Resources/!Empty.TileStyleSheet.txt", "CTileStyleSheet\r\n{\r\n}\r\n");
    for (uint32_t kind = 1; kind <= kKinds; ++kind)
        written = written && WriteDataFile(Numbered("Resources/Kind", kind) + ".TileStyleSheet.txt",
                                           "CTileStyleSheet\r\n{\r\n}\r\n");

    CFrameList* frames = GetFramesList();
    frames->AddEntry(CellPicture(0, 0, 0), "!Unused");
    for (uint32_t i = 1; i <= 10; ++i)
        frames->AddEntry(CellPicture(200, 100, int(i), true), Numbered("Box", i).c_str());
    for (uint32_t i = 1; i <= 10; ++i)
        frames->AddEntry(CellPicture(60, 60, int(100 + i), true), Numbered("Strong Box", i).c_str());
    for (uint32_t i = 1; i <= 5; ++i)
        frames->AddEntry(CellPicture(0, 200, int(i)), Numbered("Broken Box ", i).c_str());
    // The multi-mouse rules name the pointer of mice without a player when they load.
    CSequence* cursor = new (__FILE__, __LINE__) CSequence;
    cursor->ResetToDefaults();
    cursor->AddFrame(CellPicture(255, 255, 255), false, false);
    GetSequenceList()->AddEntry(cursor, "Mouse Cursor");
    frames->AddEntry(CellPicture(255, 255, 0), "lockedOverlay");
    frames->AddEntry(CellPicture(255, 128, 0), "DoublelockedOverlay");
    frames->AddEntry(CellPicture(255, 0, 0), "NoMove");
    for (uint32_t kind = 1; kind <= kKinds; ++kind)
        frames->AddEntry(CellPicture(int(40 * kind), 0, 255), Numbered("Tile", kind).c_str());
    // The title font is fetched on every draw (and used only with the level editor open).
    written = written && symlink("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "Resources/!default.ttf") == 0;
    RegisterFontFiles();
    // Its face opens now, in this folder: other benchmarks that find the font by name later run
    // in other working folders.
    CFont* title = new (__FILE__, __LINE__) CFont;
    title->GetTextWidth(CJString("Untested Level"));
    GetFontList()->AddEntry(title, "BrinewickMenuTitle");
    GetFrameOverlayOptionsList()->AddEntry(new (__FILE__, __LINE__) CFrameOverlayOptions, "Untested Level");

    GetFileListList()->ApplyRegisteredFolders();
    GetGeneralObjectArray()->SetFolder("General Objects", "Resources", 0);
    bool sheets = GetTileStyleSheetArray()->GetCount() == kKinds + 1;
    for (uint32_t kind = 1; sheets && kind <= kKinds; ++kind) {
        const std::string picture = Numbered("Tile", kind);
        CTileStyleSheet* sheet = GetTileStyleSheetArray()->GetItem(kind);
        if (sheet)
            sheet->SetPropertyFromText("Image", CJString(picture.c_str()), nullptr);
        sheets = sheet && sheet->GetFrame() == frames->GetItem(uint32_t(frames->FindIndexOrDie(picture.c_str(), -1)));
    }
    // The general objects are read on their first use, which must be now, in this folder.
    sheets = sheets && GetHudOptions() && GetBoardEffects() && GetGameRules() && GetFlocktapRules();
    // A board's construction reads its HUD position while this folder is the working folder.
    ReadHudPositionNow();
    s_Ready = chdir(previous) == 0 && written && sheets;
    return s_Ready != 0;
}

// A 20 x 15 board, every cell playable, holding a tile without a run, at rest.
inline CBoardLayout* NewBoard()
{
    CBoardLayout* board = NewPlayableBoard();
    for (int32_t row = 0; row < kRows; ++row)
        for (int32_t column = 0; column < kColumns; ++column) {
            CTile* tile = board->GetTile(column, row);
            tile->SetTileStyle(KindWithoutRun(column, row));
            tile->m_VariantNumber = uint32_t(column * 7 + row * 3);
            tile->m_FadeAlpha = 1.0f;
        }
    board->GetTile(4, 4)->SetLocked(1);
    board->GetTile(9, 7)->SetLocked(2);
    return board;
}

} // namespace BenchBoard
