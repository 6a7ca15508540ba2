// The command base and the composite command.
#include "Command.h"

// Supplies the inert defaults that commands inherit, and a composite that answers by looping over
// its children in list order. The composite caches nothing: its enable state is worked out from
// the children on every query. Execute does not consult IsEnabled, so that check stays with the
// caller.
CCommand::~CCommand()
{
}

void    CCommand::Execute()             {}
bool    CCommand::IsEnabled()           { return true; }
bool    CCommand::HasEnableCheck()      { return false; }
int32_t CCommand::GetExtraValue()       { return 0; }

// ---------------------------------------------------------------------------------------------
// CMultipleCommands
// ---------------------------------------------------------------------------------------------

CMultipleCommands::CMultipleCommands(CCommand* first)
{
    if (first)
        AddCommand(first);
}

CMultipleCommands::~CMultipleCommands()
{
    m_Commands.DeleteAll();
    m_Commands.FreeMemory();
}

void CMultipleCommands::AddCommand(CCommand* command)
{
    m_Commands.Add(command);
}

void CMultipleCommands::Execute()
{
    for (uint32_t i = 0; i < m_Commands.GetCount(); ++i)
        m_Commands[i]->Execute();
}

bool CMultipleCommands::IsEnabled()
{
    for (uint32_t i = 0; i < m_Commands.GetCount(); ++i)
        if (!m_Commands[i]->IsEnabled())
            return false;
    // An empty composite counts as enabled. With children answering true, false, true, the loop
    // stops at the second.
    return true;
}

bool CMultipleCommands::HasEnableCheck()
{
    for (uint32_t i = 0; i < m_Commands.GetCount(); ++i)
        if (m_Commands[i]->HasEnableCheck())
            return true;
    return false;
}
