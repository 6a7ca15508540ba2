// Registration of the test-only reflective classes.
#include "ObjectTestSupport.h"

namespace testprops {

// The counters live in a function-local static, so they exist from the first call on, even if that
// comes during static initialisation. A reference is returned so that tests can reset them by
// assignment.
CCallCounts& Counts()
{
    static CCallCounts s_Counts;
    return s_Counts;
}

IMPLEMENT_CLASS_INFO(CObjTestBase, 1.0f)
{
    CLASS_PROPERTY(CTestIntProperty, "A", nullptr, m_A, PROPERTY_SUMMARY, 1);
    CLASS_PROPERTY(CTestIntProperty, "Stats/B", "Points", m_B, PROPERTY_HIDDEN, 2, 0, 7);
}

IMPLEMENT_CLASS_INFO(CObjTestDerived, 2.0f)
{
    CLASS_PROPERTY(CTestIntProperty, "C", nullptr, m_C, PROPERTY_SHOWN, 3, -3, 3);
    CLASS_PROPERTY(CTestStringProperty, "Name", nullptr, m_Name, PROPERTY_SHOWN, "nameless");
}

IMPLEMENT_CLASS_INFO(CObjTestOther, 1.0f)
{
    CLASS_PROPERTY(CTestIntProperty, "A", nullptr, m_A, PROPERTY_SHOWN, 1);
    CLASS_PROPERTY(CTestIntProperty, "B", nullptr, m_B, PROPERTY_SHOWN, 2);
}

IMPLEMENT_CLASS_INFO(CObjTestFlags, 1.0f)
{
    // Both descriptors name the same word and are told apart by mask: 1 is the lowest bit, 2 the
    // next one.
    CLASS_PROPERTY(CTestBitProperty, "Visible", nullptr, m_Flags, PROPERTY_SHOWN, 1u);
    CLASS_PROPERTY(CTestBitProperty, "Locked", nullptr, m_Flags, PROPERTY_SHOWN, 2u);
    CLASS_PROPERTY(CTestSilentIntProperty, "Count", nullptr, m_Count, PROPERTY_SHOWN, 5);
}

IMPLEMENT_ABSTRACT_CLASS_INFO(CObjTestAbstract, 1.0f)
{
}

} // namespace testprops
