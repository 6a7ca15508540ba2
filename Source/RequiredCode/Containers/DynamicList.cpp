// Typed lists of named values: the instances of the system.
#include "DynamicList.h"

template class CTypedDynamicList<unsigned int>;
template class CTypedDynamicList<CClassInfo*>;
template class CTypedDynamicList<long long>;
template class CTypedDynamicList<float>;
template class CTypedDynamicList<double>;

CDynamicList::~CDynamicList()
{
}
