// The new-file options records.
#include "NewFileOptions.h"

#include "Command.h"

CNewFileOptions::CNewFileOptions()
    : m_pCommand(nullptr)
{
}

CNewFileOptions::~CNewFileOptions()
{
    delete m_pCommand;
}

void CNewFileOptions::SetCommand(CCommand* command)
{
    // Handing back the command already held must change nothing, because the delete below would
    // leave the record pointing at freed memory.
    if (command == m_pCommand)
        return;
    delete m_pCommand;
    m_pCommand = command;
}

namespace {
NewFileDialogFactory g_NewFileDialogFactory = nullptr;
} // namespace

void SetNewFileDialogFactory(NewFileDialogFactory factory)
{
    g_NewFileDialogFactory = factory;
}

CJWindow* CNewFileOptions::CreateDialog(CJWindow* parent)
{
    // Callers must allow for null, which is the result until a factory is set.
    return g_NewFileDialogFactory ? g_NewFileDialogFactory(parent, this) : nullptr;
}
