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
    if (command == m_pCommand)
        return;
    delete m_pCommand;
    m_pCommand = command;
}
