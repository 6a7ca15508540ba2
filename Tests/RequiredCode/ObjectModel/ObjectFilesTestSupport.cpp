// Registration of the object-file test classes.
#include "ObjectFilesTestSupport.h"

namespace objfiles {

IMPLEMENT_CLASS_INFO(Cls, 1.0f)
{
    CLASS_PROPERTY(CIntProperty, "A", nullptr, m_A, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CIntProperty, "B", nullptr, m_B, PROPERTY_SHOWN, 0, nullptr, 0, 0);
}

IMPLEMENT_CLASS_INFO(ClsDerived, 1.0f)
{
    // Only the member this class adds is listed, since A and B are registered by its parent, Cls.
    CLASS_PROPERTY(CIntProperty, "C", nullptr, m_C, PROPERTY_SHOWN, 7, nullptr, 0, 0);
}

IMPLEMENT_CLASS_INFO(CFileTestNode, 2.0f)
{
    CLASS_PROPERTY(CIntProperty, "Value", nullptr, m_Value, PROPERTY_SHOWN, 5, nullptr, 0, 0);
    // This property's constructor takes no default, so the arguments stop at the edit mode and the
    // text defaults to empty.
    CLASS_PROPERTY(CFileTestTextProperty, "Text", nullptr, m_Text, PROPERTY_SHOWN);
    CLASS_PROPERTY(CFileTestReferenceProperty, "Link", nullptr, m_pLink, PROPERTY_SHOWN);
}

IMPLEMENT_CLASS_INFO(CFileTestPlain, 1.0f)
{
    // Default values are left out on writing, so an object holding 1 and 5 stores only Second.
    CLASS_PROPERTY(CIntProperty, "First", nullptr, m_First, PROPERTY_SHOWN, 1, nullptr, 0, 0);
    CLASS_PROPERTY(CIntProperty, "Second", nullptr, m_Second, PROPERTY_SHOWN, 2, nullptr, 0, 0);
}

IMPLEMENT_CLASS_INFO(CFileTestTracked, 1.0f)
{
    CLASS_PROPERTY(CIntProperty, "Value", nullptr, m_Value, PROPERTY_SHOWN, 0, nullptr, 0, 0);
    // Writing to an object stream adds the target's identifier, even for null, to the patcher's
    // referenced IDs.
    CLASS_PROPERTY(CFileTestReferenceProperty, "Link", nullptr, m_pLink, PROPERTY_SHOWN);
}

} // namespace objfiles
