// The base of tool windows that work inside the level editor's window: made with the level
// editor's window as their parent, at its top-left corner.
#pragma once

#include "JWindow.h"

class CEditorTool : public CJWindow
{
public:
                        CEditorTool();                  // "A Level Editor Tool"

    // Two spare operations for tools to give a meaning: the first does nothing, the second
    // answers 0.
    virtual void        ReservedToolHook();
    virtual int         ReservedToolQuery();

    CJWindow*           GetEditorWindow() const                 { return m_pLevelEditorWindow; }

protected:
    CJWindow*           m_pLevelEditorWindow;           // the level editor's window at construction; not owned
};
