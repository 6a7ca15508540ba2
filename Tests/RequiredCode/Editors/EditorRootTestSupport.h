// The editors over the classic theme's 800 x 600 root: the root is the level editor's window while
// the test runs, and the editors opened on it are closed and forgotten when it ends.
#pragma once

#include "WindowTestSupport.h"

#include "JWindow.h"
#include "ObjectEditor.h"

namespace editortest {

class CEditorRootTest : public WindowTestSupport::CClassicRootTest
{
protected:
    void SetUp() override
    {
        CClassicRootTest::SetUp();
        SetLevelEditorWindow(m_Root);
    }
    void TearDown() override
    {
        EditObject(nullptr, nullptr);
        GetRecentObjects().RemoveAll();
        SetLevelEditorWindow(nullptr);
        CClassicRootTest::TearDown();
    }
};

} // namespace editortest
