// Particle generators: the three classes' property tables and defaults, the limits a generator
// file is held to, the kinds read and written with their weights, and the total weight.
#include "ParticleTestSupport.h"

#include "ArrayProperty.h"
#include "ListChoiceProperty.h"
#include "PropertyTypes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace BoardTestSupport;
using namespace ParticleTestSupport;

// The class record is examined first, then an object read from text with empty braces. No line in
// that text sets a member, so the values checked at the end are the defaults.
TEST(ParticleGenerator, ParticleTypeHasItsKindWeightAndAnUnnamedMember)
{
    CClassInfo* record = CParticleType::SGetClassInfo();
    EXPECT_STREQ("CParticleType", record->GetClassName());
    EXPECT_EQ(CObject::SGetClassInfo(), record->GetParent());
    // Declared 1.0; the version value counts three own properties, the unnamed one among them.
    EXPECT_EQ(CClassInfo::SComputeVersion(1.0f, 3, CObject::SGetClassInfo()), record->GetVersion());
    ASSERT_EQ((std::vector<std::string>{ "Particle Type", "Weight", "" }), OwnPropertyNames(record));

    // dynamic_cast passes a null pointer through, so the one assertion below catches both a
    // missing property and a property of another type.
    CListProperty* kind = dynamic_cast<CListProperty*>(record->FindProperty("Particle Type"));
    ASSERT_NE(nullptr, kind);
    // Pointers are compared, not contents: the choices must come from the shared sequence list
    // itself. The cast gives both sides the same pointer type.
    EXPECT_EQ(static_cast<CVirtualArray*>(GetSequenceList()), kind->GetList(nullptr));
    // The unnamed property is fetched by position. It is the last one, as the name list asserted
    // above ends with the empty string.
    CProperty* unnamed = record->GetProperty(record->GetCount() - 1);
    EXPECT_EQ(PROPERTY_HIDDEN, unnamed->GetEditMode());
    EXPECT_NE(nullptr, dynamic_cast<CUintProperty*>(unnamed));

    std::unique_ptr<CObject> object(ReadObjectText("CParticleType\r\n{\r\n}\r\n"));
    CParticleType* type = CheckedCastOrNull<CParticleType>(object.get());
    ASSERT_NE(nullptr, type);
    EXPECT_EQ(0, type->GetSequence());
    EXPECT_EQ(10u, type->GetWeight());
    EXPECT_EQ(0u, type->m_Unused);
}

// A file with nothing but its braces: 4 particles at 30 pixels a second in a full turn, no kinds;
// the cone is kept in radians and shown in degrees.
TEST(ParticleGenerator, GeneratorPropertiesInFileOrderWithTheirDefaults)
{
    CClassInfo* record = CParticleGeneratorInfo::SGetClassInfo();
    EXPECT_STREQ("CParticleGeneratorInfo", record->GetClassName());
    EXPECT_EQ(CObject::SGetClassInfo(), record->GetParent());
    ASSERT_EQ((std::vector<std::string>{ "Particles", "Velocity", "Cone Angle", "Particle Types" }),
              OwnPropertyNames(record));
    // FindProperty's result is used here without a null check. That relies on the assertion above,
    // which ends the test if a name is absent.
    EXPECT_STREQ("Pixels/Sec", record->FindProperty("Velocity")->GetSecondText());
    EXPECT_STREQ("Deg", record->FindProperty("Cone Angle")->GetSecondText());
    CObjectArrayProperty* types = dynamic_cast<CObjectArrayProperty*>(record->FindProperty("Particle Types"));
    ASSERT_NE(nullptr, types);
    EXPECT_EQ(CParticleType::SGetClassInfo(), types->GetElementClass());

    std::unique_ptr<CParticleGeneratorInfo> generator(ReadGenerator("CParticleGeneratorInfo\r\n{\r\n}\r\n"));
    ASSERT_NE(nullptr, generator);
    EXPECT_EQ(4u, generator->GetParticleCount());
    EXPECT_EQ(30.0f, generator->GetVelocity());
    // This is 2 pi in single precision, the full turn in radians; times 180 / pi it gives the 360
    // degrees expected from GetDisplayValue below.
    EXPECT_EQ(6.2831855f, generator->GetConeAngle());
    EXPECT_EQ(0u, generator->GetParticleTypes().GetCount());
    EXPECT_EQ(0u, generator->GetParticleTypes().GetTotalWeight());
    CFloatProperty* cone = dynamic_cast<CFloatProperty*>(record->FindProperty("Cone Angle"));
    ASSERT_NE(nullptr, cone);
    EXPECT_EQ(360.0f, cone->GetDisplayValue(generator.get()));
}

// Values read from a file are held to their limits; "Particles" has none.
TEST(ParticleGenerator, VelocityAndConeAreClampedWhenRead)
{
    // Each row sets one property, and its other two columns hold the defaults 30, 6.2831855 and 4
    // as they apply. A line that disturbed a second property would fail too.
    struct Case { const char* m_Line; float m_Velocity; float m_Cone; uint32_t m_Particles; };
    // A cone of 7 radians is more than a full turn and comes back as 6.2831855, -0.5 comes back as
    // 0, and 1.5 passes unchanged. The count 4000000000 is above the signed 32-bit maximum of
    // 2147483647, so it also shows that the value is read as unsigned.
    const Case cases[] = {
        { "Velocity=-5", 0.0f, 6.2831855f, 4 },
        { "Velocity=100000", 99999.0f, 6.2831855f, 4 },
        { "Velocity=45.5", 45.5f, 6.2831855f, 4 },
        { "Cone Angle=7", 30.0f, 6.2831855f, 4 },
        { "Cone Angle=-0.5", 30.0f, 0.0f, 4 },
        { "Cone Angle=1.5", 30.0f, 1.5f, 4 },
        { "Particles=4000000000", 30.0f, 6.2831855f, 4000000000u },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.m_Line);
        std::unique_ptr<CParticleGeneratorInfo> generator(
            ReadGenerator(std::string("CParticleGeneratorInfo\r\n{\r\n") + test.m_Line + "\r\n}\r\n"));
        // A failed ASSERT leaves the whole test, so the rows after it are not tried.
        ASSERT_NE(nullptr, generator);
        EXPECT_EQ(test.m_Velocity, generator->GetVelocity());
        EXPECT_EQ(test.m_Cone, generator->GetConeAngle());
        EXPECT_EQ(test.m_Particles, generator->GetParticleCount());
    }
}

// The kinds keep their order, sequences and weights through the file and back.
TEST(ParticleGenerator, KindsReadAndWrittenInOrder)
{
    // Takes index 0, which an empty kind name reads as. Without it "Spark" would get that index
    // and could not be told from no sequence.
    AddSequence("!None");
    const int32_t spark = AddSequence("Spark");
    const int32_t bubble = AddSequence("Bubble");
    // "Bubble" is named before "Spark", the reverse of the order they were added in, so kinds
    // sorted by sequence index would fail the checks below.
    std::unique_ptr<CParticleGeneratorInfo> generator(ReadGenerator(
        GeneratorText(9, 12.0f, 1.0f, { { "Bubble", 10 }, { "Spark", 20 }, { "", 30 } })));
    ASSERT_NE(nullptr, generator);
    const CParticleTypesList& types = generator->GetParticleTypes();
    ASSERT_EQ(3u, types.GetCount());
    EXPECT_EQ(bubble, types[0].GetSequence());
    EXPECT_EQ(spark, types[1].GetSequence());
    EXPECT_EQ(0, types[2].GetSequence());
    // 10 + 20 + 30; the kind without a sequence counts towards the total as well.
    EXPECT_EQ(60u, types.GetTotalWeight());

    std::string written = WriteObjectText(generator.get());
    std::unique_ptr<CParticleGeneratorInfo> again(ReadGenerator(written));
    ASSERT_NE(nullptr, again) << written;
    const CParticleTypesList& read = again->GetParticleTypes();
    // Must stop the test on a mismatch, since the loop below indexes three items.
    ASSERT_EQ(3u, read.GetCount()) << written;
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(types[i].GetSequence(), read[i].GetSequence()) << i;
        EXPECT_EQ(types[i].GetWeight(), read[i].GetWeight()) << i;
    }
    // 9, 12 and 1 all differ from the defaults, so a property left out of the written text would
    // show up here.
    EXPECT_EQ(9u, again->GetParticleCount());
    EXPECT_EQ(12.0f, again->GetVelocity());
    EXPECT_EQ(1.0f, again->GetConeAngle());
}

TEST(ParticleGenerator, ListIsRegisteredOverResources)
{
    CParticleGeneratorInfoArray* list = GetParticleGeneratorInfoArray();
    // A second call must return the same list, because the registration is looked up by its
    // address.
    EXPECT_EQ(list, GetParticleGeneratorInfoArray());
    CFileListListItem* record = GetFileListList()->FindItem(list);
    ASSERT_NE(nullptr, record);
    EXPECT_STREQ("Particle Generators", record->m_Name.GetText());
    EXPECT_STREQ("Resources", record->m_Folder.GetText());

    // Both files hold the same valid text and differ only in name. The count of 1 therefore shows
    // that the ending ".PGen.txt" decides what is listed, while the item's name keeps the folder
    // below "Resources" and loses the ending.
    WriteTextFile("Resources/Effects/Sparkle.PGen.txt", GeneratorText(7, 30.0f, 2.0f, {}));
    WriteTextFile("Resources/Effects/Other.txt", GeneratorText(7, 30.0f, 2.0f, {}));
    StartGameLists();
    ASSERT_EQ(1u, list->GetCount());
    EXPECT_STREQ("Effects/Sparkle", list->GetName(0));
    ASSERT_NE(nullptr, list->GetItem(0));
    // 7 rather than the default 4 shows that the item's values came from the file.
    EXPECT_EQ(7u, list->GetItem(0)->GetParticleCount());
}
