// The editors' list rows and list windows on a real X display (run under Xvfb by their own ctest
// entry, with xdotool): a picture row with its chooser (filtered), "Edit", "Browse" and "New"
// clicked as a user clicks them; the list browser and the asset dependency browser over small
// fixture lists, read back and double-clicked; and a sound-bank row's "Play", clicked in a child
// process whose sound OpenAL Soft's "wave" driver records.
#include "DisplayTestSupport.h"
#include "WindowTestSupport.h"

#include "../RequiredCode/Editors/BlockFontTestSupport.h"
#include "../RequiredCode/Editors/ImageBrowserTestSupport.h"
#include "../RequiredCode/Sound/SoundChildProcess.h"
#include "../RequiredCode/Sound/SoundFileFixtures.h"

#include "AssetDependencyBrowser.h"
#include "AudioArray.h"
#include "ClassInfo.h"
#include "CustomEditors.h"
#include "EventPump.h"
#include "FileTestSupport.h"
#include "Font.h"
#include "ImageBrowserFrameWindow.h"
#include "JButton.h"
#include "JCheckBox.h"
#include "JComboBox.h"
#include "JEdit.h"
#include "JHeader.h"
#include "JListBox.h"
#include "JPictureWindow.h"
#include "JPopUpListBox.h"
#include "JStatic.h"
#include "JTabControl.h"
#include "ListBrowserWindow.h"
#include "ListChoiceProperty.h"
#include "ListFilter.h"
#include "ListPropertyEditor.h"
#include "NewFileDialog.h"
#include "NewFileOptions.h"
#include "ObjectEditor.h"
#include "OptionsFile.h"
#include "ScreenWindow.h"
#include "Sequence.h"
#include "SequenceBrowserItem.h"
#include "SoundList.h"
#include "WindowedBrowsableImage.h"

#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace DisplayTestSupport;
using namespace imagebrowsertest;

namespace listshow {

// The pictures the rows choose from; "Wreck" and what it holds are filtered out of the chooser.
CPictureList g_Pictures;

class CNoWreckFilter : public CListFilter
{
public:
    bool Accept(CVirtualArray* list, uint32_t index) override
    {
        const char* name = list->GetName(index);
        return name && strncmp(name, "Wreck/", 6) != 0;
    }
    bool AcceptFolder(const CJString& path) override   { return strcmp(path.GetText(), "Wreck") != 0; }
};
CNoWreckFilter g_NoWreck;

class CShownPictureRow : public CObject
{
    DECLARE_CLASS_INFO(CShownPictureRow, CObject)
public:
                CShownPictureRow() { ResetToDefaults(); }
                ~CShownPictureRow() override { DestructOwnProperties(); }
    int32_t     m_Picture = 0;
};

IMPLEMENT_CLASS_INFO(CShownPictureRow, 1.0f)
{
    CLASS_PROPERTY(CListProperty, "Picture", nullptr, m_Picture, PROPERTY_SHOWN, &g_Pictures, nullptr, nullptr, 0);
}

// A row over the game's sound bank.
class CShownCueRow : public CObject
{
    DECLARE_CLASS_INFO(CShownCueRow, CObject)
public:
                CShownCueRow() { ResetToDefaults(); }
                ~CShownCueRow() override { DestructOwnProperties(); }
    int32_t     m_Cue = 0;
};

IMPLEMENT_CLASS_INFO(CShownCueRow, 1.0f)
{
    CLASS_PROPERTY(CListProperty, "Cue", nullptr, m_Cue, PROPERTY_SHOWN, &GetAudioArray(), nullptr, nullptr, 0);
}

// Two file-backed lists: the art and the kinds that refer to it.
CNamedObjectList g_Art("Art");
CNamedObjectList g_Kinds("Kinds");

// A kind refers to art by two properties and to another kind as its partner.
class CShownKind : public CObject
{
    DECLARE_CLASS_INFO(CShownKind, CObject)
public:
                CShownKind() { ResetToDefaults(); }
                CShownKind(int32_t picture, int32_t backdrop, int32_t partner)
                {
                    ResetToDefaults();
                    m_Picture = picture;
                    m_Backdrop = backdrop;
                    m_Partner = partner;
                }
                ~CShownKind() override { DestructOwnProperties(); }
    int32_t     m_Picture = 0;
    int32_t     m_Backdrop = 0;
    int32_t     m_Partner = 0;
};

IMPLEMENT_CLASS_INFO(CShownKind, 1.0f)
{
    CLASS_PROPERTY(CListProperty, "Picture", nullptr, m_Picture, PROPERTY_SHOWN, &g_Art, nullptr, nullptr, 0);
    CLASS_PROPERTY(CListProperty, "Backdrop", nullptr, m_Backdrop, PROPERTY_SHOWN, &g_Art, nullptr, nullptr, 0);
    CLASS_PROPERTY(CListProperty, "Partner", nullptr, m_Partner, PROPERTY_SHOWN, &g_Kinds, nullptr, nullptr, 0);
}

} // namespace listshow

using namespace listshow;

namespace {

const uint32_t kToneRate = 22050;
const double kToneAmplitude = 10000.0;

std::vector<int16_t> Tone()
{
    return SoundFileFixtures::Sine(kToneRate / 4, 1, kToneRate, 441.0, kToneAmplitude);
}

class EditorListsDisplayTest : public CEditorScreenDisplayTest
{
protected:
    void TearDown() override
    {
        CloseEditorScreen();
        m_pBrowserSettings.reset();
        for (CObjectFileArray* list : { static_cast<CObjectFileArray*>(&g_Pictures), static_cast<CObjectFileArray*>(&g_Art),
                                        static_cast<CObjectFileArray*>(&g_Kinds) })
            GetFileListList()->Unregister(list);
        for (CPictureList::CItem& item : g_Pictures.m_Items)
            delete item.m_pObject;
        g_Pictures.m_Items.clear();
        g_Pictures.m_Tree.Build(&g_Pictures);
        g_Art.Clear();
        g_Kinds.Clear();
        const_cast<CListPropertyABC*>(PictureProperty())->SetListFilter(nullptr);
        CloseDisplay();
    }

    void OpenScreen()
    {
        CEditorScreenDisplayTest::OpenScreen();
        if (HasFatalFailure())
            return;
        m_pScreen->SetRectXYWH(0, 0, 800, 600);
        m_pScreen->SetFocus(true);      // as the game's: the keys reach the window in front
        m_pBrowserSettings.reset(new CStillBrowserSettings);
        for (const char* name : { "Reef/Clown", "Reef/Tang", "Wreck/Anchor", "Plain" })
            g_Pictures.AddPicture(name, 20, 20, true);
        g_Pictures.m_OfferNew = true;
        g_Pictures.m_RefuseNew = false;
        GetFileListList()->Register("Pictures", "", &g_Pictures, &NewBoxBridge, 0);
        const_cast<CListPropertyABC*>(PictureProperty())->SetListFilter(&g_NoWreck);
    }

    static const CListPropertyABC* PictureProperty()
    {
        return dynamic_cast<const CListPropertyABC*>(CShownPictureRow::SGetClassInfo()->FindProperty("Picture"));
    }

    // The screen point in the middle of a list box's row showing the item.
    static CPoint RowPoint(CJListBox* list, int32_t item)
    {
        const int32_t row = list->FindRowOfItem(item);
        EXPECT_GE(row, 0) << item;
        CPoint at;
        list->GetRowPosition(row, at);
        at.x += list->GetAbsoluteRect().left + 30;
        at.y += list->GetAbsoluteRect().top + list->GetRowHeight() / 2;
        return at;
    }


    // The front-most child of the screen of type T, or null.
    template <class T>
    T* Front()
    {
        for (CJWindow* w = m_pScreen->GetFirstChild(); w; w = w->GetNextSibling())
            if (T* typed = dynamic_cast<T*>(w))
                return typed;
        return nullptr;
    }

    CListPropertyEditor* Row(CObject* object, const char* name)
    {
        return dynamic_cast<CListPropertyEditor*>(FindPropertyEditorByName(object, name, 0));
    }

    std::unique_ptr<CStillBrowserSettings> m_pBrowserSettings;
};

} // namespace

// The picture row of an object on the screen: chooser, "Edit", "Browse" and "New" drawn in a row;
// the chooser opened by a click lists no filtered entry, and Down with Enter stores the next
// picture at once; "Edit" opens the chosen picture; "Browse" opens the list's browser whose
// "Select" stores its selection; "New" opens "Create new Picture", where a typed name and Enter
// make the item, which the row stores and the editor opens.
TEST_F(EditorListsDisplayTest, APictureRowIsChosenEditedBrowsedAndExtendedByAUser)
{
    ASSERT_NO_FATAL_FAILURE(OpenScreen());
    CShownPictureRow sample;
    sample.m_Picture = 3;       // "Plain"
    EditObject(&sample, &sample);
    ASSERT_NE(nullptr, g_pObjectEditor);
    CListPropertyEditor* row = Row(&sample, "Picture");
    ASSERT_NE(nullptr, row);
    ASSERT_TRUE(row->GetEditButton() && row->GetBrowseButton() && row->GetNewButton());
    EXPECT_EQ(nullptr, row->GetCommandButton());
    Passes(3);

    CShot shot;
    ASSERT_NO_FATAL_FAILURE(DrawAndTakeShot(m_pScreen, shot, "picture_row.ppm"));
    int right = row->GetChooser()->GetAbsoluteRect().right;
    for (CJButton* button : { row->GetEditButton(), row->GetBrowseButton(), row->GetNewButton() }) {
        SCOPED_TRACE(button->GetTextCString());
        EXPECT_GT(CountInk(shot, button), 10) << "the caption is drawn";
        EXPECT_GE(button->GetAbsoluteRect().left, right);
        EXPECT_EQ(row->GetChooser()->GetAbsoluteRect().top, button->GetAbsoluteRect().top);
        right = button->GetAbsoluteRect().right;
    }
    EXPECT_GT(CountInk(shot, row->GetChooser()), 10) << "\"Plain\" is shown in the chooser";

    // The chooser opened by a click on its button: every entry but the filtered ones.
    CJComboBox* chooser = row->GetChooser();
    ASSERT_TRUE(ClickOn(chooser->GetButton())) << "xdotool is needed";
    ASSERT_TRUE(PassUntil([chooser] { return chooser->IsOpen(); })) << "the chooser did not open";
    CJPopUpListBox* popUp = chooser->GetPopUp();
    EXPECT_EQ(-1, popUp->FindRowOfItem(2)) << "Wreck/Anchor is filtered out";
    CDirectoryTreeNode* wreck = g_Pictures.m_Tree.GetRootNode()->FindChild("Wreck", 5);
    ASSERT_NE(nullptr, wreck);
    EXPECT_EQ(-1, popUp->FindRowOfItem(int32_t(g_Pictures.m_Tree.GetNodeHandle(wreck)))) << "so is its folder";
    EXPECT_GE(popUp->FindRowOfItem(3), 0);
    ASSERT_NO_FATAL_FAILURE(DrawAndTakeShot(m_pScreen, shot, "picture_chooser.ppm"));
    EXPECT_GT(CountInk(shot, popUp), 20) << "the open list is drawn";

    // A click on "Reef/Tang" in the open list stores it at once; Enter then closes the list with
    // the choice kept.
    const int32_t chosen = 1;
    ASSERT_GE(popUp->FindRowOfItem(chosen), 0) << "the chosen entry's folder is open";
    const CPoint tang = RowPoint(popUp, chosen);
    ASSERT_TRUE(ClickAt(tang.x, tang.y));
    EXPECT_TRUE(PassUntil([&] { return sample.m_Picture == chosen; })) << "the choice was not stored at once";
    if (chooser->IsOpen()) {
        ASSERT_TRUE(Keys({ "Return" }));
    }
    EXPECT_TRUE(PassUntil([chooser] { return !chooser->IsOpen(); }));
    EXPECT_EQ(chosen, sample.m_Picture);
    EXPECT_EQ(chosen, chooser->GetSelectedItem());

    // Edit: the chosen picture in the object editor.
    ASSERT_TRUE(ClickOn(row->GetEditButton()));
    ASSERT_TRUE(PassUntil([&] { return g_pObjectEditor && g_pObjectEditor->GetObject() == g_Pictures.GetObject(uint32_t(chosen)); }))
        << "Edit did not open the chosen picture";

    // Browse, then the browser's "Select" on another picture.
    EditObject(&sample, &sample);
    row = Row(&sample, "Picture");
    ASSERT_NE(nullptr, row);
    Passes(3);
    ASSERT_TRUE(ClickOn(row->GetBrowseButton()));
    ASSERT_TRUE(PassUntil([&] { return row->GetOpenBrowser() != nullptr; })) << "Browse opened nothing";
    CImageBrowserFrameWindow* browser = row->GetOpenBrowser();
    EXPECT_STREQ("Pictures Browser", browser->GetTextCString());
    EXPECT_EQ(chosen, browser->GetSelectedItem());
    browser->SelectItem(3);
    Passes(3);
    ASSERT_TRUE(ClickOn(browser->GetActionButton()));
    EXPECT_TRUE(PassUntil([&] { return sample.m_Picture == 3; })) << "Select did not store the browser's choice";
    EXPECT_EQ(nullptr, row->GetOpenBrowser());
    EXPECT_EQ(nullptr, Front<CImageBrowserFrameWindow>());

    // New: at the top level (the chosen "Plain" lies there), a name typed and Enter.
    ASSERT_TRUE(ClickOn(row->GetNewButton()));
    ASSERT_TRUE(PassUntil([&] { return Front<CNewFileDialog>() != nullptr; })) << "New opened no dialog";
    CNewFileDialog* dialog = Front<CNewFileDialog>();
    EXPECT_STREQ("Create new Picture", dialog->GetTextCString());
    EXPECT_STREQ("", dialog->GetLocationField()->GetTextCString());
    Passes(3);
    ASSERT_TRUE(ClickOn(dialog->GetNameField()));
    ASSERT_TRUE(Keys({ "g", "r", "o", "u", "p", "e", "r", "Return" }));
    ASSERT_TRUE(PassUntil([] { return g_Pictures.GetCount() == 5; })) << "no item was made";
    EXPECT_STREQ("grouper", g_Pictures.GetName(4));
    EXPECT_EQ(4, sample.m_Picture) << "the row stores the new item";
    ASSERT_NE(nullptr, g_pObjectEditor);
    EXPECT_EQ(g_Pictures.GetObject(4), g_pObjectEditor->GetObject()) << "and the editor opens it";
}

// The list browser over the registered pictures: fifteen rows high, the items shown; a double
// click on an item opens it in the object editor.
TEST_F(EditorListsDisplayTest, TheListBrowserShowsTheChosenListAndOpensADoubleClickedItem)
{
    ASSERT_NO_FATAL_FAILURE(OpenScreen());
    CListBrowserWindow* window = new (__FILE__, __LINE__) CListBrowserWindow(m_pScreen);
    m_pScreen->AddChildInFront(window, ePlaceNone);
    EXPECT_STREQ("List Browser", window->GetTextCString());
    const int32_t pictures = GetFileListList()->IndexOf(&g_Pictures);
    window->GetListChooser()->SelectItem(pictures, 0);
    Passes(3);
    ASSERT_EQ(&g_Pictures, window->GetCurrentList());
    CJListBox* list = window->GetListBox();
    EXPECT_GE(list->GetHeight(), 15 * list->GetRowHeight());
    CShot shot;
    ASSERT_NO_FATAL_FAILURE(DrawAndTakeShot(m_pScreen, shot, "list_browser.ppm"));
    EXPECT_GT(CountInk(shot, window->GetListChooser()), 10) << "the list's name is shown";
    ASSERT_GE(list->FindRowOfItem(3), 0);
    const CPoint plain = RowPoint(list, 3);
    CRect rowRect;
    rowRect.Set(list->GetAbsoluteRect().left + 2, plain.y - list->GetRowHeight() / 2 + 1,
                list->GetAbsoluteRect().right - 2, plain.y + list->GetRowHeight() / 2 - 1);
    EXPECT_GT(CountInk(shot, rowRect), 10) << "\"Plain\" is written in its row";

    ASSERT_TRUE(ClickAt(plain.x, plain.y, true)) << "xdotool is needed";
    EXPECT_TRUE(PassUntil([] { return g_pObjectEditor && g_pObjectEditor->GetObject() == g_Pictures.GetObject(3); }))
        << "the double click opened nothing";
}

// The asset dependency browser for the kind "Reef/Tang": the upper list shows what uses it (the
// partner of "Reef/Clown"), the lower what it uses (its picture and backdrop; its partner is the
// "!None" entry, which is no reference); a double click on the "used by" row moves both lists to
// "Reef/Clown".
TEST_F(EditorListsDisplayTest, TheDependencyBrowserShowsBothListsAndFollowsADoubleClickedRow)
{
    ASSERT_NO_FATAL_FAILURE(OpenScreen());
    g_Art.AddItem("!None", new (__FILE__, __LINE__) CShownKind);
    g_Art.AddItem("Sea/Coral", new (__FILE__, __LINE__) CShownKind);
    g_Kinds.AddItem("!None", new (__FILE__, __LINE__) CShownKind);
    g_Kinds.AddItem("Reef/Clown", new (__FILE__, __LINE__) CShownKind(1, 0, 2));
    g_Kinds.AddItem("Reef/Tang", new (__FILE__, __LINE__) CShownKind(1, 1, 0));
    GetFileListList()->Register("Art", "", &g_Art, nullptr, 0);
    GetFileListList()->Register("Kinds", "", &g_Kinds, nullptr, 0);
    CAssetDependencyBrowserWindow* window = new (__FILE__, __LINE__) CAssetDependencyBrowserWindow(m_pScreen);
    m_pScreen->AddChildInFront(window, ePlaceNone);
    window->SetTarget(GetFileListList()->IndexOf(&g_Kinds), 2);
    Passes(3);
    auto rows = [](CTypedDynamicList<unsigned int>& list) {
        std::vector<std::string> texts;
        for (uint32_t i = 0; i < list.GetCount(); ++i)
            texts.push_back(list.GetName(i));
        return texts;
    };
    EXPECT_EQ(std::vector<std::string>{ "Kinds\tClown\tPartner\tReef/Clown" }, rows(window->GetBackwardFinder().GetRows()));
    const std::vector<std::string> uses = { "Art\tCoral\tPicture\tSea/Coral", "Art\tCoral\tBackdrop\tSea/Coral" };
    EXPECT_EQ(uses, rows(window->GetForwardFinder().GetRows()));

    CShot shot;
    ASSERT_NO_FATAL_FAILURE(DrawAndTakeShot(m_pScreen, shot, "dependencies.ppm"));
    // Both headers' titles, and each list's rows written in all four columns' places.
    for (CJHeader* header : { window->GetUpperHeader(), window->GetLowerHeader() })
        EXPECT_GT(CountInk(shot, header), 20) << "the header's titles are drawn";
    struct SList
    {
        CJListBox*  m_pList;
        uint32_t    m_Rows;
    };
    for (const SList& shown : { SList{ window->GetUsedByList(), 1u }, SList{ window->GetUsesList(), 2u } }) {
        CJListBox* list = shown.m_pList;
        ASSERT_EQ(shown.m_Rows, list->GetRowCount());
        for (uint32_t r = 0; r < shown.m_Rows; ++r) {
            CPoint at;
            list->GetRowPosition(int32_t(r), at);
            const CRect& box = list->GetAbsoluteRect();
            int left = box.left + at.x;
            for (int width : { 120, 120, 90 }) {
                CRect column;
                column.Set(left + 2, box.top + at.y + 1, left + width - 2, box.top + at.y + list->GetRowHeight() - 1);
                EXPECT_GT(CountInk(shot, column), 5) << "row " << r << " column at " << left;
                left += width;
            }
        }
    }

    // The "used by" row double-clicked: both lists move to Reef/Clown.
    const CPoint used = RowPoint(window->GetUsedByList(), 0);
    ASSERT_TRUE(ClickAt(used.x, used.y, true)) << "xdotool is needed";
    EXPECT_TRUE(PassUntil([&] { return window->GetItemList()->GetSelectedItem() == 1; }))
        << "the double click did not move to Reef/Clown";
    EXPECT_EQ(&g_Kinds, window->GetChosenList());
    EXPECT_TRUE(rows(window->GetBackwardFinder().GetRows()).empty()) << "nothing uses Reef/Clown";
    const std::vector<std::string> clownUses = { "Art\tCoral\tPicture\tSea/Coral", "Kinds\tTang\tPartner\tReef/Tang" };
    EXPECT_EQ(clownUses, rows(window->GetForwardFinder().GetRows()));
    delete window;
}

// ---- the sound bank's "Play", heard ---------------------------------------------------------------

// The child: a sound list of one tone, its automatic cue in the sound bank, a row over the bank on
// the screen, and its "Play" clicked through the X server; the recording runs until the device
// closes.
TEST_F(EditorListsDisplayTest, DISABLED_PlayChild)
{
    if (!SoundChildProcess::IsChild())
        GTEST_SKIP();
    SoundFileFixtures::CScopedOpenALDevice device;
    ASSERT_TRUE(device.Opened());
    ASSERT_NO_FATAL_FAILURE(OpenScreen());
    ASSERT_EQ(0, mkdir("SoundFiles", 0700));
    FileTestSupport::WriteDiskFile("SoundFiles/Tone.wav", SoundFileFixtures::Wave16(1, kToneRate, Tone()));
    ASSERT_EQ(1u, GetSoundList().Load("Sounds", "SoundFiles", ".wav", nullptr));
    CAudioArray& bank = GetAudioArray();
    bank.SetFolder("Audio", "Resources", 0);
    const int32_t tone = bank.FindIndex("Tone", -1);
    ASSERT_GE(tone, 0);
    CShownCueRow sample;
    sample.m_Cue = tone;
    EditObject(&sample, &sample);
    CListPropertyEditor* row = Row(&sample, "Cue");
    ASSERT_NE(nullptr, row);
    ASSERT_NE(nullptr, row->GetCommandButton());
    EXPECT_STREQ("Play", row->GetCommandButton()->GetTextCString());
    EXPECT_NE(nullptr, row->GetEditButton()) << "the bank is file-backed";
    Passes(3);
    ASSERT_TRUE(ClickOn(row->GetCommandButton()));
    Passes(60);     // the tone lasts a quarter of a second
    EditObject(nullptr, nullptr);
    bank.RemoveAll();
    GetSoundList().RemoveAll();
}

// What the click played, recorded in mono at the tone's rate: the tone sample for sample.
TEST_F(EditorListsDisplayTest, TheSoundBankRowsPlayIsHeard)
{
    char folder[4096];
    ASSERT_NE(nullptr, getcwd(folder, sizeof folder));
    const std::string output = std::string(folder) + "/Recorded.wav";
    const std::string conf = std::string(folder) + "/alsoft.conf";
    FileTestSupport::WriteDiskFile(conf, "channels = mono\nsample-type = int16\nfrequency = 22050\n[wave]\nfile = " +
                                   output + "\n");
    const SoundChildProcess::SResult result = SoundChildProcess::RunTest(
        "EditorListsDisplayTest.DISABLED_PlayChild",
        { { "ALSOFT_DRIVERS", "wave" }, { "ALSOFT_CONF", conf }, { "MARLOWIND_SOUND_CHILD", "1" } });
    ASSERT_EQ(0, result.m_Status) << result.m_Errors;

    const std::string bytes = FileTestSupport::ReadDiskFile(output);
    const size_t data = bytes.find("data");
    ASSERT_NE(std::string::npos, data) << "nothing was recorded";
    std::vector<int16_t> recorded;
    for (size_t at = data + 8; at + 1 < bytes.size(); at += 2)
        recorded.push_back(int16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8));
    auto firstAudible = [](const std::vector<int16_t>& samples) {
        size_t i = 0;
        while (i < samples.size() && abs(samples[i]) <= 2)
            ++i;
        return i;
    };
    const std::vector<int16_t> source = Tone();
    const size_t sourceStart = firstAudible(source);
    const size_t start = firstAudible(recorded);
    ASSERT_GE(recorded.size(), start + source.size() - sourceStart) << "the tone was not played";
    for (size_t i = sourceStart; i < source.size(); ++i)
        ASSERT_NEAR(source[i], recorded[start + i - sourceStart], 2) << "sample " << i;
}

// ---- the font and sequence panels on the screen ---------------------------------------------------

namespace {

// The pane of the open object editor's page that has the name, brought to the front; null if none.
CJWindow* ShowPage(const char* name)
{
    for (uint32_t i = 0; i < g_pObjectEditor->GetGroups().GetCount(); ++i)
        if (strcmp(g_pObjectEditor->GetGroups()[i]->m_Name.GetText(), name) == 0) {
            CJWindow* pane = g_pObjectEditor->GetGroups()[i]->m_pPane;
            g_pObjectEditor->GetTabControl()->SelectPageWindow(pane);
            return pane;
        }
    return nullptr;
}

template <class T>
T* FirstChild(CJWindow* parent, const char* text = nullptr)
{
    for (CJWindow* w = parent->GetFirstChild(); w; w = w->GetNextSibling())
        if (T* typed = dynamic_cast<T*>(w))
            if (!text || strcmp(w->GetTextCString(), text) == 0)
                return typed;
    return nullptr;
}

} // namespace

// A font in the object editor: its "Load" page shows the character table right of "Preview:",
// a white pixel at each cell's corner and the font's green glyph at the top of every cell from
// code 20 on, none below.
TEST_F(EditorListsDisplayTest, TheFontPanelShowsTheCharacterTableOnTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(OpenScreen());
    // Glyphs from code 20 on are solid green blocks of 5 x 6 pixels.
    CBlockFont font(5, 10.0f, CPixelColor(0, 255, 0, 255), 6);
    EditObject(&font, &font);
    ASSERT_NE(nullptr, g_pObjectEditor);
    CJWindow* pane = ShowPage("Load");
    ASSERT_NE(nullptr, pane);
    CJStatic* label = FirstChild<CJStatic>(pane, "Preview:");
    CJPictureWindow* table = FirstChild<CJPictureWindow>(pane);
    ASSERT_TRUE(label && table);
    Passes(3);
    const int cellWidth = CFontEditor::GetCellWidth(&font, pane->GetFont());
    const int cellHeight = 10 + int(pane->GetFont()->GetPointSize());
    ASSERT_GE(cellWidth, 5);

    CShot shot;
    ASSERT_NO_FATAL_FAILURE(DrawAndTakeShot(m_pScreen, shot, "font_panel.ppm"));
    const CRect& at = table->GetAbsoluteRect();
    EXPECT_GE(at.left, label->GetAbsoluteRect().right) << "the table stands right of the label";
    ASSERT_LE(at.left + 16 * cellWidth, shot.m_Width);
    ASSERT_LE(at.top + 16 * cellHeight, shot.m_Height);
    EXPECT_GT(CountInk(shot, label), 10) << "\"Preview:\" is written";
    const int glyphLeft = (cellWidth - 5) / 2;
    for (int code : { 0, 19, 20, int('A'), int('z'), 255 }) {
        SCOPED_TRACE(code);
        const int x = at.left + code % 16 * cellWidth;
        const int y = at.top + code / 16 * cellHeight;
        ExpectNear(0xFFFFFF, shot.At(x, y));                       // the corner pixel
        const uint32_t glyph = shot.At(x + glyphLeft + 2, y + 3);
        if (code >= 20)
            ExpectNear(0x00FF00, glyph);
        else
            EXPECT_LT(shot.Green(x + glyphLeft + 2, y + 3), 200) << "no glyph below code 20";
    }
    EditObject(nullptr, nullptr);       // before the font goes
}

// A sequence of three solid frames in the object editor: its "Image" page shows a frame in the
// preview below the step buttons, playing; "||" holds it, and each click on ">|" or "|<"
// shows the next or the previous frame, round past either end.
TEST_F(EditorListsDisplayTest, TheSequencePanelsStepButtonsChangeThePreviewOnTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(OpenScreen());
    const uint32_t colors[] = { 0xE02020, 0x20E020, 0x2020E0 };
    std::unique_ptr<CSequence> sequence(new (__FILE__, __LINE__) CSequence);
    sequence->ResetToDefaults();
    sequence->SetBlitTypeIndex(BLIT_TYPE_NORMAL);
    for (uint32_t c : colors) {
        CFrame* frame = new (__FILE__, __LINE__) CFrame;
        frame->Create(40, 40, 32);
        frame->Fill(CPixelColor(int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF), 255));
        sequence->AddFrame(frame, false, false);
    }
    EditObject(sequence.get(), sequence.get());
    ASSERT_NE(nullptr, g_pObjectEditor);
    CJWindow* pane = ShowPage("Image");
    ASSERT_NE(nullptr, pane);
    CJButton* previous = FirstChild<CJButton>(pane, "|<");
    CJButton* next = FirstChild<CJButton>(pane, ">|");
    CWindowedBrowsableImage* preview = FirstChild<CWindowedBrowsableImage>(pane);
    ASSERT_TRUE(previous && next && preview);
    EXPECT_GE(preview->GetAbsoluteRect().top, next->GetAbsoluteRect().bottom) << "the preview lies below the buttons";
    Passes(3);

    // The colour in the middle of the shown frame, read back from the display.
    auto shown = [&](const char* path) -> uint32_t {
        CShot shot;
        DrawAndTakeShot(m_pScreen, shot, path);
        if (testing::Test::HasFatalFailure())
            return 0;
        const CPoint origin = preview->GetRestingImagePosition();
        return shot.At(preview->GetAbsoluteRect().left + origin.x + 20, preview->GetAbsoluteRect().top + origin.y + 20);
    };
    {
        // Playing, the preview shows one of the frames, whichever it has reached.
        const uint32_t playing = shown("sequence_playing.ppm");
        EXPECT_TRUE(playing == colors[0] || playing == colors[1] || playing == colors[2]) << std::hex << playing;
        CShot shot;
        ASSERT_NO_FATAL_FAILURE(DrawAndTakeShot(m_pScreen, shot, "sequence_buttons.ppm"));
        for (CJButton* button : { previous, next })
            EXPECT_GT(CountInk(shot, button), 10) << button->GetTextCString() << " is drawn";
    }

    CSequenceBrowserItem* item = dynamic_cast<CSequenceBrowserItem*>(preview->GetImage());
    ASSERT_NE(nullptr, item);
    CJRadioButton* pause = FirstChild<CJRadioButton>(pane, "||");
    ASSERT_NE(nullptr, pause);

    // The preview plays at first; "||" clicked holds it on the frame it has reached.
    ASSERT_TRUE(ClickOn(pause)) << "xdotool is needed";
    ASSERT_TRUE(PassUntil([item] { return !item->IsPlaying(); })) << "the click on \"||\" did not pause";
    int frame = int(item->GetPosition());
    ASSERT_TRUE(frame >= 0 && frame < 3);
    ExpectNear(colors[frame], shown("sequence_paused.ppm"));

    // Three steps each way go round once: past the last frame to the first and back past it.
    struct SStep
    {
        CJButton*   m_pButton;
        int         m_Delta;
    };
    int path = 0;
    for (const SStep& step : { SStep{ next, 1 }, SStep{ next, 1 }, SStep{ next, 1 },
                               SStep{ previous, -1 }, SStep{ previous, -1 }, SStep{ previous, -1 } }) {
        SCOPED_TRACE(step.m_pButton->GetTextCString());
        frame = (frame + step.m_Delta + 3) % 3;
        ASSERT_TRUE(ClickOn(step.m_pButton));
        EXPECT_TRUE(PassUntil([item, frame] { return int(item->GetPosition()) == frame; })) << "the click did not step";
        Passes(2);
        ExpectNear(colors[frame], shown(("sequence_step" + std::to_string(path++) + ".ppm").c_str()));
    }
    EditObject(nullptr, nullptr);
}
