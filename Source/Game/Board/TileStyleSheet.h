// Tile style sheets: the kinds of tile. Each sheet names the picture of one kind; its position in
// the name-sorted sheet list is the tile value that board cells hold and that matching compares
// (value 0, the sheet that sorts first, is the empty cell). One sheet, "Undo", also says how often
// the undo tile comes among new tiles.
#pragma once

#include "ArrayPOD.h"
#include "Object.h"
#include "ObjectArrayTemplate.h"

#include <stdint.h>

class CFrame;
class CRandomGenerator;

class CTileStyleSheet : public CObject
{
    DECLARE_CLASS_INFO(CTileStyleSheet, CObject)
public:
                        CTileStyleSheet();
                        ~CTileStyleSheet() override         { DestructOwnProperties(); }

    virtual bool        IsUndoTileStyle() const             { return false; }

    int32_t             GetImage() const                    { return m_Image; }
    // The sheet's picture: the frame list's item at "Image" (item 0 for an index past the end).
    CFrame*             GetFrame() const;

    // The list's file pattern: items are "<name>.TileStyleSheet.txt".
    static const char*  GetFileExtensions()                 { return "TileStyleSheet.txt"; }

private:
    int32_t             m_Image;                // "Image": index into the frame list
};

class CUndoTileStyleSheet : public CTileStyleSheet
{
    DECLARE_CLASS_INFO(CUndoTileStyleSheet, CTileStyleSheet)
public:
                        CUndoTileStyleSheet();
                        ~CUndoTileStyleSheet() override     { DestructOwnProperties(); }

    bool                IsUndoTileStyle() const override    { return true; }

    // One new tile in this many is the undo tile.
    float               GetTileOccursOneOutOf() const       { return m_TileOccursOneOutOf; }

private:
    float               m_TileOccursOneOutOf;   // "Tile Occurs 1 Out of"; read unchecked from the file
};

// Every sheet under "Resources", named by its file name, sorted by name ignoring case.
class CTileStyleSheetArray : public CObjectArrayTemplate<CTileStyleSheet, CTileStyleSheet>
{
public:
                        CTileStyleSheetArray();
};

// The one sheet list, made on the first call (the tile class's registration makes that call, so
// the list is registered with its folder before the game starts).
CTileStyleSheetArray*   GetTileStyleSheetArray();

// The value of a new tile on a board. tileStyles: the values the background definition in use
// lets fall (null without a background definition); hasUndoPiece: the board's "Has Undo Piece";
// preFilling: the board is being filled before its level starts, when no undo tile comes. Draws
// from the given generator: the undo chance first (only when the undo tile may come), then the
// choice among tileStyles. Without styles the value is 1.
// On the first call that may give the undo tile, the sheet named "Undo" is looked up and its index
// kept for the rest of the run: a list without it, or one whose "Undo" is no undo sheet, ends the
// program. A "Tile Occurs 1 Out of" of 0 or below, or not a number, gives no undo tile (said once).
uint32_t                ChooseNewTileStyle(const CArrayPOD<int32_t>* tileStyles, bool hasUndoPiece,
                                           bool preFilling, CRandomGenerator& generator);

// Forgets the kept "Undo" index, so that the next choice looks them up again (test seam:
// each test brings its own sheets).
void                    ForgetUndoTileStyleSheet();
