// Commands: objects that do something when executed and may tell whether they are enabled.
// Buttons, menu items and queues own one and run it without knowing what it does.
#pragma once

#include "ArrayPOD.h"
#include "MemoryPool.h"

#include <stdint.h>

// Commands come from the pools and are deleted by whoever holds them.
class CCommand : public CPooledClassBase
{
public:
    virtual                 ~CCommand();
    virtual void            Execute();                  // does the command's work; nothing here
    virtual bool            IsEnabled();                // true here
    // Whether IsEnabled means anything: a holder whose command has no enable check stays active.
    virtual bool            HasEnableCheck();           // false here
    virtual int32_t         GetExtraValue();            // 0 for every command of the system
};

// Several commands run as one; it owns them.
class CMultipleCommands : public CCommand
{
public:
    explicit                CMultipleCommands(CCommand* first = nullptr);
                            ~CMultipleCommands() override;  // deletes the commands, last first

    void                    AddCommand(CCommand* command);  // owned from now on
    uint32_t                GetCount() const        { return m_Commands.GetCount(); }

    void                    Execute() override;             // every command, in the order added
    bool                    IsEnabled() override;           // false when any one is disabled
    bool                    HasEnableCheck() override;      // true when any one has a check

private:
                            CMultipleCommands(const CMultipleCommands&) = delete;
    CMultipleCommands&      operator=(const CMultipleCommands&) = delete;

    CArrayPOD<CCommand*>    m_Commands;         // owned, in the order added
};
