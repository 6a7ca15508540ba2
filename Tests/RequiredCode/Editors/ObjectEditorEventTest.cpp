// The object editor driven as a user drives it: SDL events pushed in-process go through the
// event pump and the screen window to an editor on an item of an object list whose files lie on
// disk.
#include "ScreenWindowTestSupport.h"

#include "BitVectorPropertyEditor.h"
#include "EditorTestClasses.h"
#include "EventPump.h"
#include "FileListList.h"
#include "FileTestSupport.h"
#include "JCheckBox.h"
#include "JMenu.h"
#include "JMenuItem.h"
#include "ObjectArrayTemplate.h"
#include "ObjectEditor.h"
#include "ObjectFile.h"
#include "ObjectNaming.h"
#include "ZipTestSupport.h"

#include <SDL.h>
#include <dirent.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

using namespace WindowTestSupport;
using namespace editortest;
using ZipTestSupport::MakeFolders;
using ZipTestSupport::ReadDiskFile;

namespace editortest {

// An item class of the list: the sample's rows, its flags among them, in files of their own.
class CThing : public CEditSample
{
    DECLARE_CLASS_INFO(CThing, CEditSample)
public:
                        CThing() { ResetToDefaults(); }
                        ~CThing() override { DestructOwnProperties(); }
    static const char*  GetFileExtensions() { return "THING.TXT"; }
};

IMPLEMENT_CLASS_INFO(CThing, 1.0f) {}

} // namespace editortest

namespace {

typedef CObjectArrayTemplate<CThing, CThing> CThingList;

const char* const kAlpha = "Resources/Things/Alpha.THING.TXT";
const char* const kBeta = "Resources/Things/Beta.THING.TXT";

void PushEvent(SDL_Event& event)
{
    ASSERT_EQ(0, SDL_PushEvent(&event));
}

class ObjectEditorEventTest : public CScreenWindowTest
{
protected:
    void SetUp() override
    {
        CScreenWindowTest::SetUp();
        g_pDefaultSkinTheme = GetClassicSkinTheme();
        g_bAppActive = 1;
        CKeyboardState* keyboard = GetKeyboardState();
        keyboard->SetIgnoreInput(false);
        keyboard->Reset(true);
        SetLevelEditorWindow(m_pRoot);
        MakeFolders("Resources/Things");
        CThing alpha;
        alpha.m_First = 1;
        ASSERT_TRUE(SaveObjectToFile(&alpha, kAlpha, 0));
        CThing beta;
        beta.m_First = 2;
        ASSERT_TRUE(SaveObjectToFile(&beta, kBeta, 0));
        m_List.SetFolder("Things", "Resources", 0);
        ASSERT_EQ(m_List.GetCount(), 2u);
    }
    void TearDown() override
    {
        EditObject(nullptr, nullptr);
        GetRecentObjects().RemoveAll();
        SetLevelEditorWindow(nullptr);
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        GetKeyboardState()->Reset(true);
        CScreenWindowTest::TearDown();
    }

    // One pass of the main loop: the pump empties SDL's queue into the input state, then the
    // screen window routes it.
    void Pass()
    {
        PumpEvents();
        g_InputTestNow += 16;
        m_pRoot->Update(1.0f / 60.0f);
    }
    void Click(const CRect& on)
    {
        SDL_Event event;
        memset(&event, 0, sizeof(event));
        event.type = SDL_MOUSEMOTION;
        event.motion.x = uint16_t((on.left + on.right) / 2);
        event.motion.y = uint16_t((on.top + on.bottom) / 2);
        PushEvent(event);
        Pass();
        for (uint8_t type : { uint8_t(SDL_MOUSEBUTTONDOWN), uint8_t(SDL_MOUSEBUTTONUP) }) {
            memset(&event, 0, sizeof(event));
            event.type = type;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.x = uint16_t((on.left + on.right) / 2);
            event.button.y = uint16_t((on.top + on.bottom) / 2);
            PushEvent(event);
            Pass();
        }
    }
    void PressEscape()
    {
        SDL_Event event;
        memset(&event, 0, sizeof(event));
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = SDLK_ESCAPE;
        event.key.keysym.unicode = 27;
        PushEvent(event);
        Pass();
        event.type = SDL_KEYUP;
        event.key.state = SDL_RELEASED;
        PushEvent(event);
        Pass();
    }
    // The "Blue" box of the open editor's flags row, brought onto its page.
    CJCheckBox* BlueBox()
    {
        auto* flags = static_cast<CBitVectorPropertyEditor*>(
            FindPropertyEditorByName(g_pObjectEditor->GetObject(), "Flags", 0));
        if (!flags || flags->GetCheckBoxCount() != 3)
            return nullptr;
        g_pObjectEditor->FocusPropertyEditor(flags);
        return static_cast<CJCheckBox*>(flags->GetCheckBox(2));
    }
    // A window anywhere under the root by its text.
    static CJWindow* FindText(CJWindow* under, const char* text)
    {
        for (CJWindow* w = under->GetFirstChild(); w; w = w->GetNextSibling()) {
            if (strcmp(w->GetTextCString(), text) == 0)
                return w;
            if (CJWindow* found = FindText(w, text))
                return found;
        }
        return nullptr;
    }

    CThingList m_List;
};

TEST_F(ObjectEditorEventTest, ABitToggledByAClickIsSavedWhenEscapeClosesTheEditor)
{
    CThing* alpha = m_List.GetItem(0);
    ASSERT_NE(alpha, nullptr);
    EditObject(alpha, alpha);
    ASSERT_NE(g_pObjectEditor, nullptr);
    EXPECT_TRUE(g_pObjectEditor->IsEditable());
    EXPECT_STREQ(g_pObjectEditor->GetTextCString(), "Alpha.THING : CThing");
    // A list's item may show what depends on it.
    CJWindow* edit = FindText(g_pObjectEditor->GetMenuBar(), "Edit");
    ASSERT_NE(edit, nullptr);
    CJMenu* editMenu = static_cast<CJMenuItem*>(edit)->GetSubMenu();
    ASSERT_NE(editMenu, nullptr);
    CJWindow* browse = FindText(editMenu, "Brows Asset Dependencies");
    ASSERT_NE(browse, nullptr);
    EXPECT_TRUE(browse->IsEnabled());
    const std::string before = ReadDiskFile(kAlpha);
    CJCheckBox* blue = BlueBox();
    ASSERT_NE(blue, nullptr);
    ASSERT_TRUE(blue->IsEnabled());
    Click(blue->GetVisibleRect());
    EXPECT_TRUE(blue->IsChecked());
    EXPECT_EQ(alpha->m_Flags & 0xFFFF, 4u) << "the row writes the bit as it changes";
    EXPECT_EQ(ReadDiskFile(kAlpha), before) << "nothing is written before the editor closes";

    PressEscape();
    EXPECT_EQ(g_pObjectEditor, nullptr) << "Escape closed the editor";
    const std::string after = ReadDiskFile(kAlpha);
    EXPECT_NE(after, before);
    EXPECT_NE(after.find("Blue"), std::string::npos) << after;
    EXPECT_EQ(ReadDiskFile(kBeta).find("Blue"), std::string::npos) << "the other item is untouched";

    CThingList reread;
    reread.SetFolder(nullptr, "Resources", 0);
    ASSERT_EQ(reread.GetCount(), 2u);
    ASSERT_NE(reread.GetItem(0), nullptr);
    EXPECT_EQ(reread.GetItem(0)->m_Flags & 0xFFFF, 4u);
    EXPECT_EQ(reread.GetItem(0)->m_First, 1);
}

// As root every file can be written, so the read-only item is checked by an unprivileged child.
TEST_F(ObjectEditorEventTest, AReadOnlyItemOpensDisabledAndAClickChangesNothing)
{
    ASSERT_EQ(chmod(kBeta, 0444), 0);
    FileTestSupport::ExpectAsUnprivileged({ "Resources", "Resources/Things", kAlpha, kBeta }, [this] {
        CThing* beta = m_List.GetItem(1);
        if (!beta)
            return false;
        EditObject(beta, beta);
        if (!g_pObjectEditor || g_pObjectEditor->IsEditable())
            return false;
        CJCheckBox* blue = BlueBox();
        if (!blue || blue->IsEnabled() || g_pObjectEditor->GetPropertyEditors()[0]->GetLabel()->IsEnabled())
            return false;
        Click(blue->GetVisibleRect());
        return !blue->IsChecked() && (beta->m_Flags & 0xFFFF) == 0;
    });
}

// The item's file is moved into a folder of its own name: the save on close cannot replace a
// folder, even as root. The user is told, the folder and the bytes in it stay as they were, no
// temporary file is left, and the object keeps the edit for another try.
TEST_F(ObjectEditorEventTest, ASaveThatFailsOnCloseSaysSoAndLeavesTheOldBytes)
{
    CThing* alpha = m_List.GetItem(0);
    ASSERT_NE(alpha, nullptr);
    EditObject(alpha, alpha);
    ASSERT_NE(g_pObjectEditor, nullptr);
    const std::string old = ReadDiskFile(kAlpha);
    ASSERT_EQ(rename(kAlpha, "Resources/Alpha.kept"), 0);
    ASSERT_EQ(mkdir(kAlpha, 0755), 0);
    const std::string inside = std::string(kAlpha) + "/Alpha.THING.TXT";
    ASSERT_EQ(rename("Resources/Alpha.kept", inside.c_str()), 0);

    CJCheckBox* blue = BlueBox();
    ASSERT_NE(blue, nullptr);
    Click(blue->GetVisibleRect());
    ASSERT_EQ(alpha->m_Flags & 0xFFFF, 4u);
    PressEscape();
    EXPECT_EQ(g_pObjectEditor, nullptr);

    CJWindow* box = FindText(m_pRoot, "Error");
    ASSERT_NE(box, nullptr) << "no message";
    const std::string message = std::string("Could not save \"") + kAlpha + "\".";
    EXPECT_NE(FindText(box, message.c_str()), nullptr) << message;
    struct stat status;
    ASSERT_EQ(stat(kAlpha, &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(ReadDiskFile(inside), old);
    DIR* folder = opendir("Resources/Things");
    ASSERT_NE(folder, nullptr);
    int entries = 0;
    while (dirent* entry = readdir(folder))
        entries += entry->d_name[0] != '.';
    closedir(folder);
    EXPECT_EQ(entries, 2) << "the item folder holds the two items, no temporary file";
    EXPECT_EQ(alpha->m_Flags & 0xFFFF, 4u) << "the edit stays in memory";
    ASSERT_EQ(GetRecentObjects().GetCount(), 1u);
    EXPECT_EQ(GetRecentObjects()[0].m_pObject, alpha);
}

} // namespace
