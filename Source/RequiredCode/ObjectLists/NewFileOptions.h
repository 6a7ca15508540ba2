// The description of a new asset file: an object list fills one in for the new-file dialog, the
// dialog fills in the name the user chose, and the list creates the item from it.
#pragma once

#include "JString.h"
#include "MemoryPool.h"

class CClassInfo;
class CCommand;
class CJWindow;
class CNewFileOptions;

// Makes the dialog window of a record; the editors' layer, which owns the dialogs, registers it.
typedef CJWindow* (*NewFileDialogFactory)(CJWindow* parent, CNewFileOptions* options);
void    SetNewFileDialogFactory(NewFileDialogFactory factory);

// Owned by whoever asked a list for it; deleting it deletes its completion command.
class CNewFileOptions : public CPooledClassBase
{
public:
                        CNewFileOptions();                  // every text empty, no command
    virtual             ~CNewFileOptions();
    // A new dialog for this record (the caller opens it modal and centred); null when no dialog
    // maker is registered. A record with a choice of class gets a dialog that offers it.
    virtual CJWindow*   CreateDialog(CJWindow* parent);

    // Takes the command (null for none); the previous one is deleted.
    void                SetCommand(CCommand* command);
    CCommand*           GetCommand() const                  { return m_pCommand; }

    CJString            m_Title;            // the dialog's caption
    CJString            m_BaseFolder;       // the list's folder; location and name are below it
    CJString            m_Location;         // sub-folder of the new file
    CJString            m_Name;             // file name without extension
    CJString            m_Extension;        // the list's default extension, with its "."
    CJString            m_TypeName;         // what the user is told the item is ("Font")
    CJString            m_FullName;         // location, name and extension joined, below the base folder

private:
                        CNewFileOptions(const CNewFileOptions&) = delete;
    CNewFileOptions&    operator=(const CNewFileOptions&) = delete;

    CCommand*           m_pCommand;         // owned; run when the file may be created
};

// New-file options with a choice of class: the new object is of the chosen class, which is the
// base class or derives from it.
class CNewFileOptionsCObject : public CNewFileOptions
{
public:
                        CNewFileOptionsCObject() : m_pBaseClass(nullptr), m_pChosenClass(nullptr) {}

    CClassInfo*         m_pBaseClass;       // root of the classes the user may choose from
    CClassInfo*         m_pChosenClass;     // the class the new object will be of
};
