// The new-file dialogs over a temporary base folder.
#include "WindowTestSupport.h"

#include "Command.h"
#include "EditorTestClasses.h"
#include "JComboBox.h"
#include "JEdit.h"
#include "JMessageBox.h"
#include "NewFileDialog.h"
#include "NewFileOptions.h"

#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

using namespace WindowTestSupport;
using namespace editortest;

namespace {

// Adds one to an int that the fixture owns, so a test can tell how often the dialog ran its
// command without keeping the command itself. The int has to outlive the command.
class CCountingCommand : public CCommand
{
public:
    explicit CCountingCommand(int* count) : m_pCount(count) {}
    void Execute() override { ++*m_pCount; }
    int* m_pCount;
};

// Gives each test its own folder and options that point at it. After OnSave the tests read the
// trimmed location, the name and the full name back from m_Options.
class NewFileDialogTest : public CClassicRootTest
{
protected:
    void SetUp() override
    {
        CClassicRootTest::SetUp();
        // mkdtemp writes the unique name over the six X characters in place, so this must be a
        // writable array, not a pointer to a literal.
        char folder[] = "/tmp/newfileXXXXXX";
        m_Folder = mkdtemp(folder);
        m_Options.m_BaseFolder = m_Folder.c_str();
        m_Options.m_Extension = ".Object.txt";
        m_Options.m_Title = "Create new Thing";
        m_Options.SetCommand(new (__FILE__, __LINE__) CCountingCommand(&m_Runs));
    }
    void TearDown() override
    {
        CClassicRootTest::TearDown();       // the dialog goes with the root
        std::error_code ignored;
        // With an error_code the call reports failure instead of throwing, so trouble in the
        // cleanup does not fail the test.
        std::filesystem::remove_all(m_Folder, ignored);
    }

    // The cast is unchecked: the options passed in must create a CNewFileDialog or a class derived
    // from it.
    CNewFileDialog* Open(CNewFileOptions* options)
    {
        CJWindow* dialog = options->CreateDialog(m_Root);
        m_Root->OpenModalWindow(dialog, ePlaceCentered);
        return static_cast<CNewFileDialog*>(dialog);
    }
    CNewFileDialog* OpenWith(const char* location, const char* name)
    {
        CNewFileDialog* dialog = Open(&m_Options);
        dialog->GetLocationField()->SetText(CJString(location));
        dialog->GetNameField()->SetText(CJString(name));
        return dialog;
    }
    // Every message box's title and texts, joined.
    std::string Messages()
    {
        std::string all;
        Collect(m_Root, all, false);
        return all;
    }
    // Walks the tree depth first. Once a message box is met, inBox stays true for everything below
    // it, so its title and inner texts are taken while the texts of windows outside a box are
    // skipped. The "|" after each text keeps a search from matching across two windows.
    static void Collect(CJWindow* window, std::string& all, bool inBox)
    {
        bool box = inBox || dynamic_cast<CJMessageBox*>(window) != nullptr;
        if (box)
            all += std::string(window->GetTextCString()) + "|";
        for (CJWindow* w = window->GetFirstChild(); w; w = w->GetNextSibling())
            Collect(w, all, box);
    }
    // Looks the pointer up among the root's children and calls methods only on a child it finds
    // there, so a dialog that is already deleted can be asked about. A child whose close is
    // requested counts as closed even while it is still listed.
    bool IsOpen(CJWindow* dialog)
    {
        for (CJWindow* w = m_Root->GetFirstChild(); w; w = w->GetNextSibling())
            if (w == dialog && !w->IsCloseRequested())
                return true;
        return false;
    }

    std::string m_Folder;
    CNewFileOptions m_Options;
    int m_Runs = 0;
};

TEST_F(NewFileDialogTest, FieldsRefuseTheirCharactersAndTheNameGetsTheFocus)
{
    CNewFileDialog* dialog = Open(&m_Options);
    EXPECT_STREQ(dialog->GetTextCString(), "Create new Thing");
    EXPECT_EQ(dialog->GetFirstChild(), dialog->GetNameField());     // the child that gets the focus
    EXPECT_FALSE(dialog->GetExtensionField()->IsEnabled());
    EXPECT_STREQ(dialog->GetExtensionField()->GetTextCString(), ".Object.txt");
    // Each field is as wide as its sample of digits, whatever text it shows; the location field
    // reaches on to the dialog's right edge.
    const CJEdit longSample(nullptr, CJString("123456789012345678901234567890"));
    const CJEdit shortSample(nullptr, CJString("1234567890"));
    EXPECT_GE(dialog->GetLocationField()->GetWidth(), longSample.GetWidth());
    EXPECT_EQ(dialog->GetNameField()->GetWidth(), longSample.GetWidth());
    EXPECT_EQ(dialog->GetExtensionField()->GetWidth(), shortSample.GetWidth());
    // An empty edit must be narrower than the sample; otherwise the width checks above would also
    // hold for fields sized by some default.
    EXPECT_GT(longSample.GetWidth(), CJEdit(nullptr).GetWidth());
    dialog->GetNameField()->TypeText(CJString("a/b\\c:d;e*f?g\"h>i<j|k"));
    EXPECT_STREQ(dialog->GetNameField()->GetTextCString(), "abcdefghijk");
    // The location keeps the slash, since it may name nested folders, but loses the backslash and
    // the colon.
    dialog->GetLocationField()->TypeText(CJString("x/y\\z:w"));
    EXPECT_STREQ(dialog->GetLocationField()->GetTextCString(), "x/yzw");
    // Save stands right of the name field with Cancel below it, equally wide.
    EXPECT_GE(dialog->GetSaveButton()->GetRect().left, dialog->GetNameField()->GetRect().right);
    EXPECT_GE(dialog->GetCancelButton()->GetRect().top, dialog->GetSaveButton()->GetRect().bottom);
    EXPECT_EQ(dialog->GetCancelButton()->GetWidth(), dialog->GetSaveButton()->GetWidth());
}

TEST_F(NewFileDialogTest, ANameOfBlanksIsRefused)
{
    CNewFileDialog* dialog = OpenWith("", "   ");
    EXPECT_FALSE(dialog->OnSave());
    EXPECT_NE(Messages().find("You must specify a file name."), std::string::npos) << Messages();
    EXPECT_EQ(m_Runs, 0);
    EXPECT_TRUE(IsOpen(dialog));
}

TEST_F(NewFileDialogTest, AnExistingFileIsRefusedWhateverItsCase)
{
    // The name typed below gives "foo.Object.txt". Where the file system tells case apart, opening
    // that path would miss this file, so the refusal needs a comparison that ignores case.
    FILE* f = fopen((m_Folder + "/Foo.Object.txt").c_str(), "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    CNewFileDialog* dialog = OpenWith("", "foo");
    EXPECT_FALSE(dialog->OnSave());
    EXPECT_NE(Messages().find("Can not create file.  File with same name already exists."), std::string::npos)
        << Messages();
    EXPECT_EQ(m_Runs, 0);
}

TEST_F(NewFileDialogTest, AnExistingFolderSavesAtOnceWithTrimmedFields)
{
    std::filesystem::create_directories(m_Folder + "/Sub");
    // Blanks and the tab go from the ends only; the one inside "New One" stays.
    CNewFileDialog* dialog = OpenWith("  Sub \t", " New One ");
    EXPECT_TRUE(dialog->OnSave());
    EXPECT_EQ(m_Runs, 1);
    EXPECT_STREQ(m_Options.m_Location.GetText(), "Sub");
    EXPECT_STREQ(m_Options.m_Name.GetText(), "New One");
    // Joined as "Sub" + "/" + "New One" + ".Object.txt", relative to the base folder.
    EXPECT_STREQ(m_Options.m_FullName.GetText(), "Sub/New One.Object.txt");
    EXPECT_FALSE(IsOpen(dialog));
}

TEST_F(NewFileDialogTest, AMissingFolderIsCreatedOnRequestAndTheSaveCompletes)
{
    CNewFileDialog* dialog = OpenWith("a/b", "Thing");
    // False here means the save is waiting for an answer: the box asks, and neither the folder nor
    // the command has been dealt with yet.
    EXPECT_FALSE(dialog->OnSave());
    std::string messages = Messages();
    EXPECT_NE(messages.find("Folder does not exist.  Would you like to create a new folder named \"a/b\""),
              std::string::npos) << messages;
    EXPECT_NE(messages.find("Create Folder"), std::string::npos);
    EXPECT_NE(messages.find("Cancel"), std::string::npos);
    EXPECT_EQ(m_Runs, 0);
    // Called directly in place of a press on "Create Folder". It makes both levels, a and then
    // a/b, and finishes the save without a second OnSave.
    dialog->CreateFolderAndSave();
    EXPECT_TRUE(std::filesystem::is_directory(m_Folder + "/a/b"));
    EXPECT_EQ(m_Runs, 1);
}

// A location or name that climbs out of the list's folder would put the new file anywhere.
TEST_F(NewFileDialogTest, PathsLeavingTheListFolderAreRefused)
{
    // Not every case climbs: "a/../../b" ends one level above the base and "/etc" is absolute,
    // while "a//b" and "a/" hold an empty part and "./a" a part that is just a dot.
    struct { const char* location; const char* name; } cases[] = {
        { "..", "x" }, { "a/../../b", "x" }, { "/etc", "x" }, { "a//b", "x" }, { "./a", "x" },
        { "a/", "x" }, { "", ".." }, { "", "." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.location) + " | " + c.name);
        CNewFileDialog* dialog = OpenWith(c.location, c.name);
        EXPECT_FALSE(dialog->OnSave());
        EXPECT_NE(Messages().find("The location or name is not valid."), std::string::npos);
        EXPECT_EQ(m_Runs, 0);
        dialog->OnCloseRequest();
    }
    EXPECT_TRUE(IsNewFilePathValid(CJString("a/b"), CJString("x")));
    // Two dots inside a longer name are allowed, so the check must compare whole parts rather than
    // search for "..".
    EXPECT_TRUE(IsNewFilePathValid(CJString(""), CJString("x..y")));
}

TEST_F(NewFileDialogTest, EnterSavesAndEscapeCancels)
{
    CNewFileDialog* dialog = OpenWith("", "Thing");
    m_Root->ActivateChild(dialog);
    dialog->HandleKeyDown(13);
    EXPECT_EQ(m_Runs, 1);
    EXPECT_FALSE(IsOpen(dialog));

    CNewFileDialog* second = OpenWith("", "Other");
    second->HandleKeyDown(27);
    EXPECT_EQ(m_Runs, 1);
    EXPECT_FALSE(IsOpen(second));
}

TEST_F(NewFileDialogTest, TheClassRowAppearsOnlyWithAChoice)
{
    CNewFileOptionsCObject withChoice;
    withChoice.m_pBaseClass = CClipBase::SGetClassInfo();
    CNewFileDialogCObject* dialog = static_cast<CNewFileDialogCObject*>(Open(&withChoice));
    EXPECT_NE(dialog->GetClassChooser(), nullptr);
    // The base class and the one derived from it make two entries, which is what brings the
    // chooser up.
    ASSERT_EQ(dialog->GetClassList().GetCount(), 2u);
    EXPECT_STREQ(dialog->GetClassList().GetName(1), CClipDerived::SGetClassInfo()->GetShortName());
    // Opening alone already selects the first entry and stores its class in the options.
    EXPECT_EQ(withChoice.m_pChosenClass, dialog->GetClassList().GetRecord(0)->m_Value);
    dialog->OnCloseRequest();

    CNewFileOptionsCObject single;
    single.m_pBaseClass = CClipOther::SGetClassInfo();
    // Cleared before opening, so the class found afterwards can only have been filled in by the
    // dialog, which has no chooser here.
    single.m_pChosenClass = nullptr;
    CNewFileDialogCObject* plain = static_cast<CNewFileDialogCObject*>(Open(&single));
    EXPECT_EQ(plain->GetClassChooser(), nullptr);
    EXPECT_EQ(single.m_pChosenClass, CClipOther::SGetClassInfo());
    plain->OnCloseRequest();
}

} // namespace
