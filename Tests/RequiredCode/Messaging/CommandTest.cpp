// Commands: the base defaults, the composite, and the templates that bind member functions
// (virtual dispatch, members of base classes, fixed parameters, enable checks).
#include "Command.h"
#include "CommandTemplates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_Log;

#define NEW_COMMAND new ("CommandTest.cpp", __LINE__)

// A command that logs what is done to it.
class CLoggedCommand : public CCommand
{
public:
    CLoggedCommand(const char* name, int enableCheck) : m_Name(name), m_EnableCheck(enableCheck) {}
    ~CLoggedCommand() override          { g_Log.push_back("~" + m_Name); }

    void Execute() override             { g_Log.push_back(m_Name); }
    // enableCheck: 0 no check, 1 a check answering true, 2 a check answering false
    bool IsEnabled() override           { return m_EnableCheck != 2; }
    bool HasEnableCheck() override      { return m_EnableCheck != 0; }

    std::string m_Name;
    int         m_EnableCheck;
};

// A second base placed first, so that a member of CWindow sits at a non-zero offset in CDialog
// and a wrong this-adjustment would show.
class CPadding
{
public:
    virtual ~CPadding() {}
    int m_Padding[5] = { 0, 0, 0, 0, 0 };
};

class CWindow
{
public:
    virtual ~CWindow() {}
    virtual void Close()                { g_Log.push_back("CWindow::Close " + m_Name); }
    void         Show()                 { g_Log.push_back("CWindow::Show " + m_Name); }
    virtual bool CanClose() const       { return true; }

    std::string m_Name = "window";
};

class CDialog : public CPadding, public CWindow
{
public:
    void Close() override               { g_Log.push_back("CDialog::Close " + m_Name); }
    bool CanClose() const override      { return m_Closable; }
    int  Apply()                        { g_Log.push_back("Apply"); return 42; }
    bool IsDirty()                      { return m_Dirty; }
    void Choose(bool first)             { g_Log.push_back(first ? "Choose true" : "Choose false"); }
    bool CanChoose(bool first)          { g_Log.push_back(first ? "Can true" : "Can false"); return first; }
    void Pick(unsigned int index)       { m_Picked.push_back(index); }
    void Select(CWindow* window)        { g_Log.push_back("Select " + window->m_Name); }

    bool              m_Closable = true;
    bool              m_Dirty = false;
    std::vector<unsigned int> m_Picked;
};

void Announce(int value)
{
    g_Log.push_back("Announce " + std::to_string(value));
}

class CommandTest : public testing::Test
{
protected:
    void SetUp() override { g_Log.clear(); }
};

} // namespace

TEST_F(CommandTest, BaseDefaults)
{
    CCommand* command = NEW_COMMAND CCommand();
    command->Execute();
    EXPECT_TRUE(command->IsEnabled());
    EXPECT_FALSE(command->HasEnableCheck());
    EXPECT_EQ(0, command->GetExtraValue());
    delete command;
}

TEST_F(CommandTest, EmptyCompositeIsEnabledWithoutCheckAndDoesNothing)
{
    CMultipleCommands* none = NEW_COMMAND CMultipleCommands();
    EXPECT_EQ(0u, none->GetCount());
    EXPECT_TRUE(none->IsEnabled());
    EXPECT_FALSE(none->HasEnableCheck());
    none->Execute();
    EXPECT_TRUE(g_Log.empty());
    delete none;
}

TEST_F(CommandTest, CompositeRunsInOrderCombinesChecksAndDeletesLastFirst)
{
    struct Case { int first, second; bool enabled, hasCheck; };
    const Case cases[] = {
        { 0, 0, true,  false },
        { 2, 0, false, true  },     // one check answering false and one without check
        { 0, 1, true,  true  },
        { 1, 2, false, true  },
    };
    for (const Case& c : cases) {
        g_Log.clear();
        CMultipleCommands* both = NEW_COMMAND CMultipleCommands(NEW_COMMAND CLoggedCommand("a", c.first));
        both->AddCommand(NEW_COMMAND CLoggedCommand("b", c.second));
        EXPECT_EQ(c.enabled, both->IsEnabled()) << c.first << c.second;
        EXPECT_EQ(c.hasCheck, both->HasEnableCheck()) << c.first << c.second;
        both->Execute();
        delete both;
        EXPECT_EQ((std::vector<std::string>{ "a", "b", "~b", "~a" }), g_Log);
    }
}

TEST_F(CommandTest, VirtualMemberRunsTheTargetsOverride)
{
    CDialog dialog;
    dialog.m_Name = "box";
    // Bound as a member of CWindow, target seen as a CWindow: the dialog's own Close runs.
    CCommand* asWindow = NEW_COMMAND CObjectFunctionCommand<CWindow>(&dialog, &CWindow::Close);
    // Bound as a member of CWindow on a CDialog target (a member inherited from a base).
    CCommand* asDialog = NEW_COMMAND CObjectFunctionCommand<CDialog>(&dialog, &CWindow::Close);
    CCommand* show = NEW_COMMAND CObjectFunctionCommand<CDialog>(&dialog, &CWindow::Show);
    asWindow->Execute();
    asDialog->Execute();
    show->Execute();
    EXPECT_EQ((std::vector<std::string>{ "CDialog::Close box", "CDialog::Close box", "CWindow::Show box" }),
              g_Log);

    CWindow plain;
    CObjectFunctionCommand<CWindow> onPlain(&plain, &CWindow::Close);
    g_Log.clear();
    onPlain.Execute();
    EXPECT_EQ((std::vector<std::string>{ "CWindow::Close window" }), g_Log);
    delete asWindow;
    delete asDialog;
    delete show;
}

TEST_F(CommandTest, EnableCheckIsAskedOfTheTargetOnlyWhenGiven)
{
    CDialog dialog;
    CObjectFunctionCommand<CDialog> noCheck(&dialog, &CDialog::Apply);
    EXPECT_FALSE(noCheck.HasEnableCheck());
    EXPECT_TRUE(noCheck.IsEnabled());

    // A virtual const check bound through the base class answers with the dialog's override.
    CObjectFunctionCommand<CDialog> withCheck(&dialog, &CDialog::Apply, &CWindow::CanClose);
    EXPECT_TRUE(withCheck.HasEnableCheck());
    EXPECT_TRUE(withCheck.IsEnabled());
    dialog.m_Closable = false;
    EXPECT_FALSE(withCheck.IsEnabled());

    CObjectFunctionCommand<CDialog> dirty(&dialog, &CDialog::Apply, &CDialog::IsDirty);
    EXPECT_FALSE(dirty.IsEnabled());
    dialog.m_Dirty = true;
    EXPECT_TRUE(dirty.IsEnabled());

    // A null enable member is no check at all.
    bool (CDialog::*nullCheck)() = nullptr;
    CObjectFunctionCommand<CDialog> nullGiven(&dialog, &CDialog::Apply, nullCheck);
    EXPECT_FALSE(nullGiven.HasEnableCheck());
    EXPECT_TRUE(nullGiven.IsEnabled());

    withCheck.Execute();                            // the result of Apply is dropped
    EXPECT_EQ((std::vector<std::string>{ "Apply" }), g_Log);
    EXPECT_EQ(0, withCheck.GetExtraValue());
}

TEST_F(CommandTest, ParameterCommandsHandTheirOwnValueToBothMembers)
{
    CDialog dialog;
    CObjectFunctionLParamCommand<CDialog, bool> yes(&dialog, &CDialog::Choose, true, &CDialog::CanChoose);
    CObjectFunctionLParamCommand<CDialog, bool> no(&dialog, &CDialog::Choose, false, &CDialog::CanChoose);
    EXPECT_TRUE(yes.HasEnableCheck());
    EXPECT_TRUE(yes.IsEnabled());
    EXPECT_FALSE(no.IsEnabled());
    yes.Execute();
    no.Execute();
    EXPECT_EQ((std::vector<std::string>{ "Can true", "Can false", "Choose true", "Choose false" }), g_Log);

    CObjectFunctionLParamCommand<CDialog, unsigned int> pick(&dialog, &CDialog::Pick, 7u);
    EXPECT_FALSE(pick.HasEnableCheck());
    EXPECT_TRUE(pick.IsEnabled());
    pick.Execute();
    pick.Execute();
    EXPECT_EQ((std::vector<unsigned int>{ 7u, 7u }), dialog.m_Picked);

    CWindow button;
    button.m_Name = "button 3";
    CObjectFunctionLParamCommand<CDialog, CWindow*> select(&dialog, &CDialog::Select, &button);
    select.Execute();
    EXPECT_EQ("Select button 3", g_Log.back());
    EXPECT_EQ(0, select.GetExtraValue());
}

TEST_F(CommandTest, FunctionCommandNeverDisables)
{
    CCommand* announce = NEW_COMMAND CFunctionLParamCommand<int>(Announce, 12);
    EXPECT_FALSE(announce->HasEnableCheck());
    EXPECT_TRUE(announce->IsEnabled());
    EXPECT_EQ(0, announce->GetExtraValue());
    announce->Execute();
    announce->Execute();
    EXPECT_EQ((std::vector<std::string>{ "Announce 12", "Announce 12" }), g_Log);
    delete announce;
}

TEST_F(CommandTest, CompositeOfTemplatesClosesTheBoxAfterTheCallersCommand)
{
    // The message box pattern: the caller's command, then the box's own (virtual) close.
    CDialog box;
    box.m_Name = "message box";
    CMultipleCommands* commands = NEW_COMMAND CMultipleCommands(
        NEW_COMMAND CFunctionLParamCommand<int>(Announce, 1));
    commands->AddCommand(NEW_COMMAND CObjectFunctionCommand<CWindow>(&box, &CWindow::Close));
    commands->Execute();
    EXPECT_EQ((std::vector<std::string>{ "Announce 1", "CDialog::Close message box" }), g_Log);
    delete commands;
}
