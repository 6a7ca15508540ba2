// The object converter registry: order of the list, unlinking, and the conversions on offer.
#include "ObjectConverter.h"

#include "ClassInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Constructing a translator puts it on the registry's list and destroying it takes it off, so the
// tests only declare local variables. The counter shows how often the registry asked each one.
class CTestTranslator : public CTranslator
{
public:
    CTestTranslator(const char* text, CClassInfo* produces) : m_Text(text), m_Produces(produces) {}

    const char* GetConversion(CObject*, CClassInfo** producedClass) override
    {
        ++m_Asked;
        *producedClass = m_Produces;
        // A null text means that no conversion is offered, even though a class has been filled in.
        return m_Text;
    }
    CObject* Convert(CObject*) override { return nullptr; }

    const char* m_Text;
    CClassInfo* m_Produces;
    int         m_Asked = 0;
};

class ObjectConverterTest : public testing::Test
{
protected:
    void TearDown() override
    {
        for (uint32_t i = 0; i < m_Made.GetCount(); ++i)
            delete m_Made[i];
    }

    CClassInfo* Make(const char* name, CClassInfo* parent)
    {
        CClassInfo* published = nullptr;
        // The constructor stores the new object's address through its first argument, so the
        // result of new itself is not needed. The fixture keeps the pointer and deletes it in
        // TearDown.
        new (__FILE__, __LINE__) CNormalClassInfo(&published, name, 1.0f, parent, 16, true,
                                                  nullptr, nullptr, nullptr);
        m_Made.Add(published);
        return published;
    }

    CArrayPOD<CClassInfo*> m_Made;
};

TEST_F(ObjectConverterTest, EmptyRegistryOffersNothing)
{
    // This holds only while no translator outlives its own test, since the list is shared by the
    // whole program.
    EXPECT_EQ(nullptr, GetFirstTranslator());
    CArrayPOD<CTranslator*> translators;
    CArrayPOD<const char*> texts;
    EXPECT_EQ(0u, FindConversions(nullptr, nullptr, translators, texts));
}

TEST_F(ObjectConverterTest, ListRunsFromNewestAndUnlinksOnDestruction)
{
    CTestTranslator a("A", nullptr);
    {
        CTestTranslator b("B", nullptr);
        CTestTranslator c("C", nullptr);
        // Adding b a second time must change nothing; moving or linking it again would break the
        // order checked below.
        CTranslator::Register(&b);   // already listed: stays where it is
        ASSERT_EQ(&c, GetFirstTranslator());
        EXPECT_EQ(&b, c.GetNext());
        EXPECT_EQ(&a, b.GetNext());
        EXPECT_EQ(nullptr, a.GetNext());
    }
    // c and b went away in that order; nothing dangles.
    EXPECT_EQ(&a, GetFirstTranslator());
    EXPECT_EQ(nullptr, a.GetNext());
}

TEST_F(ObjectConverterTest, ConversionsFilteredByRequiredClassInListOrder)
{
    CClassInfo* root = Make("CConvRoot", nullptr);
    CClassInfo* tile = Make("CConvTile", root);
    CClassInfo* fancy = Make("CConvFancyTile", tile);
    CClassInfo* other = Make("CConvOther", root);

    CTestTranslator toTile("To Tile", tile);
    CTestTranslator toOther("To Other", other);
    CTestTranslator silent(nullptr, tile);
    CTestTranslator toFancy("To Fancy", fancy);

    CArrayPOD<CTranslator*> translators;
    CArrayPOD<const char*> texts;
    // A class derived from the required one qualifies, so "To Fancy" passes, while its sibling
    // CConvOther does not. The newest converter comes first, and entries with the same index in
    // the two arrays belong together.
    ASSERT_EQ(2u, FindConversions(nullptr, tile, translators, texts));
    EXPECT_EQ(&toFancy, translators[0]);
    EXPECT_EQ(std::string("To Fancy"), texts[0]);
    EXPECT_EQ(&toTile, translators[1]);
    EXPECT_EQ(std::string("To Tile"), texts[1]);
    // Every converter was asked once.
    EXPECT_EQ(1, toTile.m_Asked);
    EXPECT_EQ(1, toOther.m_Asked);
    EXPECT_EQ(1, silent.m_Asked);
    EXPECT_EQ(1, toFancy.m_Asked);
}

} // namespace
