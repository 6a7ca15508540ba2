// Owned object pointers and class pointers: nested text and binary forms, class checks, the
// flat form, defaults, copies and the bit form.
#include "ObjectPointerProperty.h"

#include "ArrayProperty.h"
#include "ClassInfoList.h"
#include "PropertyTypes.h"
#include "StructPropsTestSupport.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <unistd.h>

#include <string>

namespace structprops {

// The class the pointer properties require; the tests put it, or a class derived from it, into the
// boards. The constructor sets no fields, so a new tile needs ResetToDefaults before its values
// mean anything.
class CPointerTile : public CObject
{
    DECLARE_CLASS_INFO(CPointerTile, CObject)
public:
    CPointerTile()              { }
    ~CPointerTile() override    { DestructOwnProperties(); }

    int32_t     m_Kind;
    int32_t     m_Value;
};

// Registration order is the order in the text: Kind first, then Value. The flat form depends on
// it, because a new Kind line is what starts the next tile there.
IMPLEMENT_CLASS_INFO(CPointerTile, 1.0f)
{
    CLASS_PROPERTY(CIntProperty, "Kind", nullptr, m_Kind, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    // The default is 2 rather than 0, so a tile that was really reset can be told from one that
    // was merely zeroed.
    CLASS_PROPERTY(CIntProperty, "Value", nullptr, m_Value, PROPERTY_SHOWN, 2, nullptr, 0, 0);
}

// A derived tile with a field of its own. It may stand wherever a CPointerTile is expected, so the
// tests use it to show that the class travels with the object and is not taken from the property.
class CFancyPointerTile : public CPointerTile
{
    DECLARE_CLASS_INFO(CFancyPointerTile, CPointerTile)
public:
    CFancyPointerTile()             { }
    ~CFancyPointerTile() override   { DestructOwnProperties(); }

    int32_t     m_Sparkle;
};

IMPLEMENT_CLASS_INFO(CFancyPointerTile, 1.0f)
{
    CLASS_PROPERTY(CIntProperty, "Sparkle", nullptr, m_Sparkle, PROPERTY_SHOWN, 5, nullptr, 0, 0);
}

// Derives from CPointerTile so that it passes the check on the base class; being abstract is then
// the one reason left to refuse it.
class CAbstractPointerTile : public CPointerTile
{
    DECLARE_CLASS_INFO(CAbstractPointerTile, CPointerTile)
public:
    CAbstractPointerTile()              { }
    ~CAbstractPointerTile() override    { DestructOwnProperties(); }
};

IMPLEMENT_ABSTRACT_CLASS_INFO(CAbstractPointerTile, 1.0f)
{
}

// Holds each kind of pointer under test: a plain one, one with a default class, an array, a class
// pointer and a deferred one.
class CPointerBoard : public CObject
{
    DECLARE_CLASS_INFO(CPointerBoard, CObject)
public:
    CPointerBoard()             { }
    ~CPointerBoard() override   { DestructOwnProperties(); }

    CPointerTile*               m_pTile;
    CPointerTile*               m_pDefaultTile;     // a new CFancyPointerTile by default
    CArrayPOD<CPointerTile*>    m_Tiles;
    CClassInfo*                 m_pTileClass;
    // Stays null after a text read that names a class for it; the property remembers the class
    // instead.
    CPointerTile*               m_pDeferred;
    int32_t                     m_After;
};

IMPLEMENT_CLASS_INFO(CPointerBoard, 1.0f)
{
    // With no default class, a reset leaves the pointer null, and null counts as the default
    // value.
    CLASS_POINTER_PROPERTY("Tile", m_pTile, PROPERTY_SHOWN, nullptr, nullptr);
    // The default class makes each reset board own a new CFancyPointerTile, itself reset, so
    // Sparkle is 5.
    CLASS_POINTER_PROPERTY("Default Tile", m_pDefaultTile, PROPERTY_SHOWN, CFancyPointerTile::SGetClassInfo(), nullptr);
    // The part of the name before the slash does not appear on the lines: elements of "Tiles/Tile"
    // are written as "Tile=", and the array is found as "Tiles".
    CLASS_ARRAY_PROPERTY("Tiles/Tiles", m_Tiles, PROPERTY_SHOWN, nullptr,
                         ELEMENT_POINTER_PROPERTY(CPointerTile, "Tiles/Tile", PROPERTY_SHOWN, nullptr));
    CLASS_CLASS_INFO_PROPERTY("Tile Class", m_pTileClass, CPointerTile::SGetClassInfo(), PROPERTY_SHOWN, nullptr);
    // The macro gives back the new property, so it can be switched to deferred reading here.
    CLASS_POINTER_PROPERTY("Deferred", m_pDeferred, PROPERTY_SHOWN, nullptr, nullptr)->SetDeferred(true);
    // Registered last and used as a marker: if After is read properly, the reader found its way
    // past whatever came before it.
    CLASS_PROPERTY(CIntProperty, "After", nullptr, m_After, PROPERTY_SHOWN, 0, nullptr, 0, 0);
}

// Tiles written flat, one after the other, at the board's level.
class CFlatBoard : public CObject
{
    DECLARE_CLASS_INFO(CFlatBoard, CObject)
public:
    CFlatBoard()                { }
    ~CFlatBoard() override      { DestructOwnProperties(); }

    CArrayPOD<CPointerTile*>    m_Tiles;
};

IMPLEMENT_CLASS_INFO(CFlatBoard, 1.0f)
{
    // Without its header an element loses the "Tile=CPointerTile" line and its braces, and without
    // its wrapper the array loses its own. No class name is left in the text, so this board is
    // used with plain CPointerTile objects only.
    CPObjectProperty* element = ELEMENT_POINTER_PROPERTY(CPointerTile, "Tile", PROPERTY_SHOWN, nullptr);
    element->SetHeader(false);
    CLASS_ARRAY_PROPERTY("Tiles", m_Tiles, PROPERTY_SHOWN, nullptr, element)->SetWrapper(false);
}

// Finds a board property by name. The cast is unchecked, so T must be the class the property was
// registered with. An unknown name is reported but null is still returned, since a fatal assertion
// can't be used in a function that returns a value.
template <class T>
const T* BoardProperty(const char* name)
{
    CProperty* property = CPointerBoard::SGetClassInfo()->FindProperty(name);
    EXPECT_NE(nullptr, property) << name;
    return static_cast<const T*>(property);
}

// Wraps property lines in the board's own block. Each inner line must bring its tab and its line
// end, because the closing brace follows directly: "\tAfter=4\r\n" gives the class name, "{", that
// line and "}".
std::string BoardBlock(const std::string& inner)
{
    return "CPointerBoard\r\n{\r\n" + inner + "}\r\n";
}

class ObjectPointerPropertyTest : public testing::Test
{
protected:
    // Gives every test null pointers and an empty tile array, apart from the default tile, which
    // is a new object.
    void SetUp() override { m_Board.ResetToDefaults(); }

    CPointerBoard m_Board;
};

// ---------------------------------------------------------------------------------------------
// Text form
// ---------------------------------------------------------------------------------------------

TEST_F(ObjectPointerPropertyTest, HeldObjectNestsUnderItsClassName)
{
    CPointerTile* tile = new (__FILE__, __LINE__) CPointerTile;
    tile->ResetToDefaults();
    tile->m_Kind = 3;
    // The board owns the tile from here on, so the test doesn't delete it.
    BoardProperty<CPObjectProperty>("Tile")->SetObject(&m_Board, tile);
    std::string text = WriteText(&m_Board);
    // The block sits at the property's own depth and its fields one tab deeper. Kind=3 was set
    // above; Value=2 comes from the reset. The last tab belongs to the board's next line.
    EXPECT_NE(std::string::npos, text.find("\tTile=CPointerTile\r\n\t{\r\n\t\tKind=3\r\n\t\tValue=2\r\n\t}\r\n\t")) << text;
    // A null pointer is written as an empty value with no block after it.
    EXPECT_NE(std::string::npos, text.find("\tDeferred=\r\n")) << text;

    CPointerBoard copy;
    ASSERT_TRUE(ReadText(&copy, text));
    ASSERT_NE(nullptr, copy.m_pTile);
    EXPECT_EQ(3, copy.m_pTile->m_Kind);
    // Equality looks into the held objects: the two boards hold different tiles with the same
    // contents.
    EXPECT_TRUE(copy.IsEqual(&m_Board));
}

TEST_F(ObjectPointerPropertyTest, ReadingKeepsReplacesOrDeletesTheHeldObject)
{
    ASSERT_TRUE(ReadText(&m_Board, BoardBlock("\tTile=CPointerTile\r\n\t{\r\n\t\tKind=1\r\n\t}\r\n")));
    CPointerTile* held = m_Board.m_pTile;
    ASSERT_NE(nullptr, held);

    // The same class keeps the object and reads into it (the board's reset already left it alone).
    const CPObjectProperty* tile = BoardProperty<CPObjectProperty>("Tile");
    CObjectStream stream;
    // The property is read by itself, so the stream begins at the opening brace; the
    // "Tile=CPointerTile" line that would come before it is passed to ReadLine as name and value.
    AttachReading(stream, "{\r\n\tValue=9\r\n}\r\n", false);
    EXPECT_TRUE(tile->ReadLine(&m_Board, "Tile", CJString("CPointerTile"), &stream, -1));
    stream.Close();
    EXPECT_EQ(held, m_Board.m_pTile);
    // Kind was 1 from the first read and is not named in the second block, so 0 shows the reset.
    EXPECT_EQ(0, m_Board.m_pTile->m_Kind);      // reset before its block is read
    EXPECT_EQ(9, m_Board.m_pTile->m_Value);

    // Another class can't reuse the object, so a new one takes its place. The pointer in held must
    // not be used after this.
    ASSERT_TRUE(ReadText(&m_Board, BoardBlock("\tTile=CFancyPointerTile\r\n\t{\r\n\t\tSparkle=8\r\n\t}\r\n")));
    ASSERT_TRUE(m_Board.m_pTile && m_Board.m_pTile->IsKindOf(CFancyPointerTile::SGetClassInfo()));
    EXPECT_EQ(8, static_cast<CFancyPointerTile*>(m_Board.m_pTile)->m_Sparkle);

    // An empty value drops the object and has no block, so the very next line is read as the
    // board's own.
    ASSERT_TRUE(ReadText(&m_Board, BoardBlock("\tTile=\r\n\tAfter=4\r\n")));
    EXPECT_EQ(nullptr, m_Board.m_pTile);
    EXPECT_EQ(4, m_Board.m_After);
}

// The report goes to standard output; the death test looks at standard error.
void ReadBoardReportingToStderr(const std::string& text)
{
    // Flushing first keeps text already buffered for standard output from ending up in standard
    // error. The redirection is never undone, so call this only inside a death test, which runs it
    // in a child process.
    fflush(stdout);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    CPointerBoard board;
    ReadText(&board, text);
}

TEST_F(ObjectPointerPropertyTest, UnusableClassNamesAreFatal)
{
    // A known class that is not a CPointerTile; being its base class is not enough.
    EXPECT_EXIT(ReadBoardReportingToStderr(BoardBlock("\tTile=CObject\r\n\t{\r\n\t}\r\n")),
                testing::ExitedWithCode(255),
                "Invalid class type.*Tried to use a CObject for a Tile when a CPointerTile is expected");
    // The right family, but no object can be made of an abstract class. The parentheses are
    // escaped because the expected message is a regular expression.
    EXPECT_EXIT(ReadBoardReportingToStderr(BoardBlock("\tTile=CAbstractPointerTile\r\n\t{\r\n\t}\r\n")),
                testing::ExitedWithCode(255),
                "Invalid class type.*Tried to use the abstract class \"CAbstractPointerTile\" for a \"Tile\" "
                "\\(CPointerTile\\)");
    EXPECT_EXIT(ReadBoardReportingToStderr(BoardBlock("\tTile=CNoSuchTile\r\n\t{\r\n\t}\r\n")),
                testing::ExitedWithCode(255),
                "Invalid class type.*Tried to use an unknown class \"CNoSuchTile\" for a \"Tile\" \\(CPointerTile\\)");
}

TEST_F(ObjectPointerPropertyTest, ArrayOfPointersHoldsMixedClasses)
{
    const CPropertyArrayProperty* tiles = BoardProperty<CPropertyArrayProperty>("Tiles");
    const CPObjectProperty* element = static_cast<const CPObjectProperty*>(tiles->GetElementProperty());
    // The new elements start out null. Element 1 is left that way, to show that a gap survives in
    // both forms.
    tiles->SetCount(&m_Board, 3);
    EXPECT_EQ(nullptr, m_Board.m_Tiles[0]);
    // An element property works on the slot itself, so it is given the slot's address, where a
    // board property is given the board.
    element->SetObject(&m_Board.m_Tiles.m_Data[0], CFancyPointerTile::SGetClassInfo()->Create(__FILE__, __LINE__));
    element->SetObject(&m_Board.m_Tiles.m_Data[2], CPointerTile::SGetClassInfo()->Create(__FILE__, __LINE__));
    m_Board.m_Tiles[0]->ResetToDefaults();
    m_Board.m_Tiles[2]->ResetToDefaults();
    m_Board.m_Tiles[2]->m_Kind = 6;
    std::string text = WriteText(&m_Board);
    EXPECT_NE(std::string::npos, text.find("\t\tTile=CFancyPointerTile\r\n\t\t{\r\n")) << text;
    // The empty line holds the null element's place; without it the last tile would move from
    // index 2 to index 1 on reading.
    EXPECT_NE(std::string::npos, text.find("\t\tTile=\r\n")) << text;

    CPointerBoard copy;
    ASSERT_TRUE(ReadText(&copy, text));
    ASSERT_EQ(3u, copy.m_Tiles.m_Count);
    EXPECT_TRUE(copy.m_Tiles[0]->IsKindOf(CFancyPointerTile::SGetClassInfo()));
    EXPECT_EQ(nullptr, copy.m_Tiles[1]);
    EXPECT_EQ(6, copy.m_Tiles[2]->m_Kind);
    EXPECT_TRUE(copy.IsEqual(&m_Board));

    CPointerBoard fromBinary;
    ASSERT_TRUE(ReadBinary(&fromBinary, WriteBinary(&m_Board)));
    EXPECT_TRUE(fromBinary.IsEqual(&m_Board));
}

TEST_F(ObjectPointerPropertyTest, FlatObjectsAreSeparatedByTheirFirstProperty)
{
    CFlatBoard board;
    board.ResetToDefaults();
    for (int32_t kind : { 4, 7 }) {
        CPointerTile* tile = static_cast<CPointerTile*>(CPointerTile::SGetClassInfo()->Create(__FILE__, __LINE__));
        tile->ResetToDefaults();
        tile->m_Kind = kind;
        board.m_Tiles.Add(tile);
    }
    std::string text = WriteText(&board);
    // Reading this back, Kind=4 and Value=2 fill the first tile; the second Kind line can't belong
    // to it and so starts another, which gives two tiles.
    EXPECT_EQ("CFlatBoard\r\n{\r\n\tKind=4\r\n\tValue=2\r\n\tKind=7\r\n\tValue=2\r\n}\r\n", text);

    CFlatBoard copy;
    ASSERT_TRUE(ReadText(&copy, text));
    ASSERT_EQ(2u, copy.m_Tiles.m_Count);
    EXPECT_EQ(4, copy.m_Tiles[0]->m_Kind);
    EXPECT_EQ(7, copy.m_Tiles[1]->m_Kind);
    EXPECT_TRUE(copy.IsEqual(&board));
}

TEST_F(ObjectPointerPropertyTest, DeferredReadRemembersTheClassAndSkipsTheBlock)
{
    // The inner pair of braces tests the skipping: a reader that stopped at the first "}" would
    // take the next one for the end of the board and never reach After=6.
    ASSERT_TRUE(ReadText(&m_Board, BoardBlock("\tDeferred=CFancyPointerTile\r\n\t{\r\n\t\tKind=3\r\n\t\t{\r\n\t\t}\r\n"
                                              "\t}\r\n\tAfter=6\r\n")));
    EXPECT_EQ(nullptr, m_Board.m_pDeferred);
    // The remembered class is kept in the property, not in the board, so it isn't separate for
    // each board.
    EXPECT_EQ(CFancyPointerTile::SGetClassInfo(), BoardProperty<CPObjectProperty>("Deferred")->GetRememberedClass());
    EXPECT_EQ(6, m_Board.m_After);
}

// ---------------------------------------------------------------------------------------------
// Defaults, copies, comparison
// ---------------------------------------------------------------------------------------------

TEST_F(ObjectPointerPropertyTest, DefaultClassAndCopies)
{
    const CPObjectProperty* defaultTile = BoardProperty<CPObjectProperty>("Default Tile");
    ASSERT_NE(nullptr, m_Board.m_pDefaultTile);
    EXPECT_TRUE(m_Board.m_pDefaultTile->IsKindOf(CFancyPointerTile::SGetClassInfo()));
    EXPECT_EQ(5, static_cast<CFancyPointerTile*>(m_Board.m_pDefaultTile)->m_Sparkle);
    EXPECT_FALSE(defaultTile->IsDefault(&m_Board));                     // always written
    EXPECT_TRUE(BoardProperty<CPObjectProperty>("Tile")->IsDefault(&m_Board));

    CPointerBoard copy;
    copy.CopyFrom(&m_Board);
    ASSERT_NE(nullptr, copy.m_pDefaultTile);
    // A copy makes its own object, so the change to Kind below must not show in the original.
    EXPECT_NE(m_Board.m_pDefaultTile, copy.m_pDefaultTile);
    EXPECT_TRUE(copy.IsEqual(&m_Board));
    copy.m_pDefaultTile->m_Kind = 12;
    EXPECT_EQ(0, m_Board.m_pDefaultTile->m_Kind);
    EXPECT_FALSE(copy.IsEqual(&m_Board));

    // Null against an object is unequal; objects of different classes are unequal.
    copy.CopyFrom(&m_Board);
    BoardProperty<CPObjectProperty>("Default Tile")->SetObject(&copy, nullptr);
    EXPECT_FALSE(defaultTile->IsEqual(&copy, &m_Board, defaultTile));
    EXPECT_FALSE(defaultTile->IsEqual(&m_Board, &copy, defaultTile));
    EXPECT_TRUE(defaultTile->IsEqual(&copy, &copy, defaultTile));
    // Assigning directly loses nothing here, because the pointer was set to null above. The new
    // tile has the same Kind 0 and Value 2 as the fancy one, so it's the class that makes them
    // unequal.
    copy.m_pDefaultTile = static_cast<CPointerTile*>(CPointerTile::SGetClassInfo()->Create(__FILE__, __LINE__));
    copy.m_pDefaultTile->ResetToDefaults();
    EXPECT_FALSE(defaultTile->IsEqual(&copy, &m_Board, defaultTile));
}

// ---------------------------------------------------------------------------------------------
// Binary and bit forms
// ---------------------------------------------------------------------------------------------

TEST_F(ObjectPointerPropertyTest, BinaryNamesTheClass)
{
    BoardProperty<CPObjectProperty>("Tile")->SetObject(&m_Board, CFancyPointerTile::SGetClassInfo()->Create(__FILE__, __LINE__));
    m_Board.m_pTile->ResetToDefaults();
    m_Board.m_pTile->m_Value = -3;
    CPointerBoard copy;
    ASSERT_TRUE(ReadBinary(&copy, WriteBinary(&m_Board)));
    ASSERT_NE(nullptr, copy.m_pTile);
    // The property asks only for a CPointerTile, so the derived class must have come from the name
    // in the bytes.
    EXPECT_TRUE(copy.m_pTile->IsKindOf(CFancyPointerTile::SGetClassInfo()));
    EXPECT_TRUE(copy.IsEqual(&m_Board));
}

TEST_F(ObjectPointerPropertyTest, BinaryRefusesDamagedNames)
{
    const CPObjectProperty* tile = BoardProperty<CPObjectProperty>("Tile");
    std::string longName(112, 'C');
    // The name's length comes first, in four bytes with the highest first: 0x70 is 112, and 112
    // characters do follow, so the read isn't refused for want of data. The explicit 4 keeps the
    // zero bytes in the string.
    std::string tooLong = std::string("\0\0\0\x70", 4) + longName;
    CObjectStream stream;
    AttachReading(stream, tooLong, false);
    EXPECT_FALSE(tile->ReadBinary(&m_Board, stream));
    stream.Close();

    // A class outside the required one is not taken.
    CObjectStream other;
    // 0x0D is 13, the length of "CPointerBoard", and 4 + 13 makes 17 bytes. The literal is split
    // because the "C" would otherwise be read as another hex digit. In binary a wrong class makes
    // the read return false, where the text form ends the process.
    AttachReading(other, std::string("\0\0\0\x0D" "CPointerBoard", 17), false);
    EXPECT_FALSE(tile->ReadBinary(&m_Board, other));
    EXPECT_EQ(nullptr, m_Board.m_pTile);
    other.Close();
}

TEST_F(ObjectPointerPropertyTest, BitFormCarriesTheClass)
{
    const CPObjectProperty* tile = BoardProperty<CPObjectProperty>("Tile");
    // The state both sides are taken to know; each write below is encoded against it.
    CPointerBoard reference;
    reference.ResetToDefaults();
    tile->SetObject(&reference, CPointerTile::SGetClassInfo()->Create(__FILE__, __LINE__));
    reference.m_pTile->ResetToDefaults();

    CNetworkMessageStream stream;
    stream.ResetNameTables();
    // Same class as the reference, another class, then null.
    tile->SetObject(&m_Board, CPointerTile::SGetClassInfo()->Create(__FILE__, __LINE__));
    m_Board.m_pTile->ResetToDefaults();
    m_Board.m_pTile->m_Kind = 2;
    tile->WriteBits(&m_Board, stream, &reference);
    tile->SetObject(&m_Board, CFancyPointerTile::SGetClassInfo()->Create(__FILE__, __LINE__));
    m_Board.m_pTile->ResetToDefaults();
    static_cast<CFancyPointerTile*>(m_Board.m_pTile)->m_Sparkle = 11;
    tile->WriteBits(&m_Board, stream, &reference);
    tile->SetObject(&m_Board, nullptr);
    tile->WriteBits(&m_Board, stream, &reference);

    CPointerBoard receiver;
    // The receiver must start out equal to the reference the bits were written against. The three
    // messages share one stream, so they are read in the order written.
    receiver.CopyFrom(&reference);
    CPointerTile* kept = receiver.m_pTile;
    EXPECT_TRUE(tile->ReadBits(&receiver, stream));
    // With the class unchanged the receiver's object stays and only its fields are updated: Kind
    // goes from 0 to 2.
    EXPECT_EQ(kept, receiver.m_pTile);
    EXPECT_EQ(2, receiver.m_pTile->m_Kind);
    EXPECT_TRUE(tile->ReadBits(&receiver, stream));
    ASSERT_TRUE(receiver.m_pTile->IsKindOf(CFancyPointerTile::SGetClassInfo()));
    EXPECT_EQ(11, static_cast<CFancyPointerTile*>(receiver.m_pTile)->m_Sparkle);
    EXPECT_TRUE(tile->ReadBits(&receiver, stream));
    EXPECT_EQ(nullptr, receiver.m_pTile);
}

// ---------------------------------------------------------------------------------------------
// Class pointers
// ---------------------------------------------------------------------------------------------

TEST_F(ObjectPointerPropertyTest, ClassPointersTravelByName)
{
    const CPClassInfoProperty* tileClass = BoardProperty<CPClassInfoProperty>("Tile Class");
    EXPECT_EQ(nullptr, m_Board.m_pTileClass);
    EXPECT_TRUE(tileClass->ReadText(&m_Board, CJString("FancyPointerTile"), nullptr));   // "C" is added
    EXPECT_EQ(CFancyPointerTile::SGetClassInfo(), m_Board.m_pTileClass);
    std::string text = WriteText(&m_Board);
    EXPECT_NE(std::string::npos, text.find("\tTile Class=CFancyPointerTile\r\n")) << text;

    CPointerBoard copy;
    ASSERT_TRUE(ReadBinary(&copy, WriteBinary(&m_Board)));
    EXPECT_EQ(CFancyPointerTile::SGetClassInfo(), copy.m_pTileClass);
    EXPECT_TRUE(tileClass->IsEqual(&copy, &m_Board, tileClass));
    // An empty name is a valid value meaning no class, so the read succeeds.
    EXPECT_TRUE(tileClass->ReadText(&copy, CJString(""), nullptr));
    EXPECT_EQ(nullptr, copy.m_pTileClass);
    EXPECT_FALSE(tileClass->IsEqual(&copy, &m_Board, tileClass));
    // An unknown name also counts as read and leaves null, unlike a held object's unknown class,
    // which is fatal in text.
    EXPECT_TRUE(tileClass->ReadText(&copy, CJString("CNoSuchClass"), nullptr));
    EXPECT_EQ(nullptr, copy.m_pTileClass);
}

} // namespace structprops
