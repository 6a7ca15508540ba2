// The process-wide general-objects list.
#include "GeneralObjects.h"

CGeneralObjectArray* GetGeneralObjectArray()
{
    static CGeneralObjectArray s_List;
    return &s_List;
}
