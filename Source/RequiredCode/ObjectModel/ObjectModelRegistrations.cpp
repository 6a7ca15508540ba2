// What the object model registers before main that belongs to no class of its own: the list of
// text justification choices.
#include "StaticContentsList.h"

namespace {

const CCodeTableEntry kJustificationTable[] = {
    { 0, "Justify Left",   nullptr },
    { 1, "Justify Center", nullptr },
    { 2, "Justify Right",  nullptr },
    { 3, nullptr,          nullptr }
};

} // namespace

CCodeTableList& GetJustificationList()
{
    static CCodeTableList s_List(kJustificationTable);
    return s_List;
}
