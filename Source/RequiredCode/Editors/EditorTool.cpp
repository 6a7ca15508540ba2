/*
 * Places tool windows at the level editor window's origin and supplies neutral default hooks.
 */
#include "EditorTool.h"

CEditorTool::CEditorTool()
    : CJWindow(GetLevelEditorWindow(), "A Level Editor Tool"), m_pLevelEditorWindow(GetLevelEditorWindow())
{
    MoveTo(0, 0);
}

void CEditorTool::ReservedToolHook()
{
}

int CEditorTool::ReservedToolQuery()
{
    return 0;
}
