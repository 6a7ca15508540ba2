// List-choice properties: names resolved to indexes with the fatal not-found report and the
// options that catch it, text and binary forms, defaults, setters, the own-list fallback, list
// members of the object, and the bit-stream form with its per-list translations.
#include "ListChoiceProperty.h"

#include "FatalReportTestSupport.h"
#include "ObjectFile.h"
#include "ObjectFileArray.h"
#include "PropertyTypesTestSupport.h"
#include "StaticContentsList.h"

#include <stdio.h>

#include <string>
#include <vector>

using namespace proptest;

namespace listtest {

// A list of names that counts its look-ups and records what it was asked to load.
class CChoiceList : public CSimpleVirtualArray
{
public:
    using CSimpleVirtualArray::FindIndex;
    using CSimpleVirtualArray::Add;

    // An index of -1 arrives here as 4294967295 and so gives null like any other index past the
    // end. The pointer belongs to the stored string and is good only until the names change.
    const char* GetName(uint32_t index) override     { return index < m_Names.size() ? m_Names[index].c_str() : nullptr; }
    CJString    GetNameString(uint32_t index) override { return CJString(GetName(index)); }
    uint32_t    GetCount() override                   { return uint32_t(m_Names.size()); }
    // Both global lists answer with this name, so a report about g_Music would say "Sounds" as
    // well.
    CJString    GetListName() override                { return CJString("Sounds"); }
    const char* GetFolder() override                  { return "Audio"; }
    // Nothing is loaded; the index is only noted, so a test can compare the exact sequence of
    // requests.
    void        LoadItem(uint32_t index) override     { m_Loaded.push_back(index); }

    // Counts the call and leaves the matching to the base class. Declaring this override would
    // hide the base overloads of the same name, which is why the using declarations stand above.
    int32_t FindIndex(const char* name, int32_t hint) override
    {
        ++m_Lookups;
        return CSimpleVirtualArray::FindIndex(name, hint);
    }
    // Answers -1 when adding is switched off, which the property takes as a refusal and goes on to
    // its next fallback. Otherwise the name goes to the end: with three names present, the new
    // index is 3.
    int32_t Add(const char* name) override
    {
        if (!m_CanAdd)
            return -1;
        m_Names.push_back(name);
        return int32_t(m_Names.size() - 1);
    }

    std::vector<std::string> m_Names;
    std::vector<uint32_t>    m_Loaded;
    // SetUp does not clear this count, so a test that checks it sets it to 0 first.
    int                      m_Lookups = 0;
    // SetUp does not restore this either. A test that relies on adding, or on its refusal, has to
    // set it before the read.
    bool                     m_CanAdd = false;
};

// The descriptors below keep the addresses of these lists, so both are globals that live as long
// as the class information, and the tests swap their names in place.
CChoiceList g_Sounds;
CChoiceList g_Music;

class CChoiceSample : public CObject
{
    DECLARE_CLASS_INFO(CChoiceSample, CObject)
public:
    // The choices must be present before the first reset, because the default "Second" is looked
    // up in this object's own list.
    CChoiceSample()
    {
        m_Choices.Add("First");
        m_Choices.Add("Second");
    }
    ~CChoiceSample() override   { DestructOwnProperties(); }

    // Counting the calls lets the tests tell a value stored through the setter from one written
    // straight into the member.
    void        SetSound(int32_t index)         { m_Sound = index; ++m_SetterCalls; }

    int32_t     m_Sound;
    int32_t     m_Music;
    int32_t     m_Choice;
    CDynamicList m_Choices;                     // the member-list property's list; not stored
    int         m_SetterCalls = 0;              // not a property
};

IMPLEMENT_CLASS_INFO(CChoiceSample, 1.0f)
{
    // No default name, so the default is index 0; this is the one registered property of the class
    // that has a setter.
    CLASS_PROPERTY(CListProperty, "Sound", nullptr, m_Sound, PROPERTY_SHOWN, &g_Sounds, nullptr,
                   &CChoiceSample::SetSound, 0);
    // The part before the slash is the group and the rest is the name, so the property is found as
    // "Music". Its default is a name, which is resolved against the list each time it is needed.
    CLASS_PROPERTY(CListProperty, "Audio/Music", nullptr, m_Music, PROPERTY_SHOWN, &g_Music, "Theme",
                   nullptr, 0);
    // This takes the offset of a list inside the object instead of a list address, so each object
    // chooses from its own names.
    CLASS_PROPERTY(CMemberListProperty, "Choice", nullptr, m_Choice, PROPERTY_SHOWN,
                   CLASS_MEMBER_OFFSET(CChoiceSample, m_Choices), "Second", nullptr, 0);
}

// A list that holds objects (as the class's own list does): IndexOfObject answers for them.
class COwnList : public CObjectFileArray
{
public:
    const char*      GetName(uint32_t index) override       { return index < m_Names.size() ? m_Names[index].c_str() : nullptr; }
    CJString         GetNameString(uint32_t index) override { return CJString(GetName(index)); }
    uint32_t         GetCount() override                    { return uint32_t(m_Names.size()); }
    CItemStatistics* GetItemStatistics(uint32_t) override   { return &m_Statistics; }
    // There is no range check, so m_Objects needs an entry, null or not, for each index that is
    // asked for.
    CObject*         GetItemVirtual(uint32_t index) override { return m_Objects[index]; }
    // The list only borrows its objects; the sample it refers to is deleted by the fixture.
    void             FreeItemObject(uint32_t) override      {}
    // Compares addresses, not contents, and returns the first match. A null slot never matches a
    // real object, and -1 means the object is not held.
    int32_t IndexOfObject(const CObject* object) override
    {
        for (size_t i = 0; i < m_Objects.size(); ++i)
            if (m_Objects[i] == object)
                return int32_t(i);
        return -1;
    }

    // The two vectors run in parallel: the name at an index belongs to the object at the same
    // index.
    std::vector<std::string> m_Names;
    std::vector<CObject*>    m_Objects;
    CItemStatistics          m_Statistics = CItemStatistics();
};

class ListChoice : public testing::Test
{
protected:
    // Both lists are refilled because tests change them and they outlive each test. This has to
    // come before ResetToDefaults, which looks up "Theme" in g_Music and would stop the program if
    // it were missing. The setter count is cleared last, so it covers only what the test does.
    void SetUp() override
    {
        g_Sounds.m_Names = { "Splash", "Bubble", "Wave" };
        g_Sounds.m_Loaded.clear();
        g_Music.m_Names = { "Intro", "Theme" };
        g_Music.m_Loaded.clear();
        // This text is the source that a not-found report names. Tests also check that it is
        // unchanged after a look-up that replaces it for a while.
        GetReferencingSource() = "Levels/Reef.txt";
        m_pSample = new (__FILE__, __LINE__) CChoiceSample;
        m_pSample->ResetToDefaults();
        m_pSample->m_SetterCalls = 0;
    }
    void TearDown() override
    {
        delete m_pSample;
        // The fixture owns the clones, so a test must not delete a descriptor it has put into
        // m_Clones.
        for (CProperty* property : m_Clones)
            delete property;
    }

    // A missing name is recorded as a failure but still returned as null, since the fatal ASSERT
    // macros cannot be used in a function that returns a value. The cast is unchecked and suits
    // Sound, Music and Choice, which are list properties.
    CListPropertyABC* Find(const char* name)
    {
        CProperty* property = CChoiceSample::SGetClassInfo()->FindProperty(name);
        EXPECT_NE(nullptr, property) << name;
        return static_cast<CListPropertyABC*>(property);
    }
    // A copy of the "Sound" descriptor whose options a test may change.
    CListPropertyABC* SoundCopy()
    {
        // The registered descriptor is shared by the whole class, so an option changed on it would
        // carry over into later tests. A clone keeps the change local.
        CListPropertyABC* copy = static_cast<CListPropertyABC*>(Find("Sound")->Clone());
        m_Clones.push_back(copy);
        return copy;
    }

    CChoiceSample*          m_pSample = nullptr;
    std::vector<CProperty*> m_Clones;
};

} // namespace listtest

using namespace listtest;

// ---------------------------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------------------------

TEST_F(ListChoice, NamesSelectTheirItemsThroughTheSetter)
{
    CListPropertyABC* sound = Find("Sound");
    EXPECT_TRUE(sound->IsSimpleValue());
    // Matching ignores case: "wave" finds "Wave" at index 2, and writing the value out gives the
    // list's own spelling.
    ReadText(sound, m_pSample, "wave");
    EXPECT_EQ(2, m_pSample->m_Sound);
    EXPECT_EQ(1, m_pSample->m_SetterCalls);
    EXPECT_EQ("Wave", TextOf(sound, m_pSample));
    EXPECT_STREQ("Levels/Reef.txt", GetReferencingSource().GetText());    // put back after the look-up

    // 16-bit text is narrowed first.
    CJString wide("Bubble");
    wide.MakeWide();
    EXPECT_TRUE(sound->ReadText(m_pSample, wide, nullptr));
    EXPECT_EQ(1, m_pSample->m_Sound);
}

TEST_F(ListChoice, BlankTextIsTheFirstItemWithoutALookUp)
{
    CListPropertyABC* sound = Find("Sound");
    g_Sounds.m_Names.clear();                   // even for an empty list
    for (const char* text : { "", " ", "\t\r\n " }) {
        // 5 is neither the expected result nor a valid index, so the 0 below must come from the
        // read.
        m_pSample->m_Sound = 5;
        m_pSample->m_SetterCalls = 0;
        g_Sounds.m_Lookups = 0;
        ReadText(sound, m_pSample, text);
        EXPECT_EQ(0, m_pSample->m_Sound);
        EXPECT_EQ(1, m_pSample->m_SetterCalls);
        EXPECT_EQ(0, g_Sounds.m_Lookups);
    }
}

TEST_F(ListChoice, MissingNameStopsWithTheFileAndPropertyAsSource)
{
    CListPropertyABC* sound = Find("Sound");
    // No fallback option is set on the registered descriptor, so a name the list lacks is fatal.
    EXPECT_FATAL_STDOUT(ReadText(sound, m_pSample, "Sponge"));
    std::string report = ReadFatalReport();
    EXPECT_EQ(0u, report.find("SYSTEM MESSAGE: Fatal Not Found Error ... ")) << report;
    EXPECT_NE(std::string::npos,
              report.find("The game is looking for some data or a file but can not find it.")) << report;
    EXPECT_NE(std::string::npos, report.find("for is \"Sponge\" which should be in the \"Sounds\" list"));
    // The source is the referencing file, a colon and the property name, joined only while the
    // look-up runs.
    EXPECT_NE(std::string::npos, report.find("The item was referenced by \"Levels/Reef.txt:Sound\""))
        << report;
}

TEST_F(ListChoice, IndexTextIsAcceptedOnlyAsAPlainIndexBelowTheCount)
{
    // Five names make 0 to 4 the indexes that can be accepted, and none of the names looks like a
    // number.
    g_Sounds.m_Names = { "a", "b", "c", "d", "e" };
    CListPropertyABC* sound = SoundCopy();
    sound->m_AcceptIndexText = 1;
    ReadText(sound, m_pSample, "3");
    EXPECT_EQ(3, m_pSample->m_Sound);
    ReadText(sound, m_pSample, "0");
    EXPECT_EQ(0, m_pSample->m_Sound);

    // 7 and 5 are not below the count of 5, -1 has a sign, and "00" is not the plain way to write
    // 0. Each is treated as a missing name, and the report quotes the text as it was given.
    for (const char* text : { "7", "-1", "00", "5" }) {
        EXPECT_FATAL_STDOUT(ReadText(sound, m_pSample, text));
        std::string report = ReadFatalReport();
        EXPECT_NE(std::string::npos, report.find(std::string("for is \"") + text + "\"")) << report;
    }

    // A name wins over the index it could be read as.
    g_Sounds.m_Names = { "a", "b", "1", "d", "e" };
    // "1" is the name at index 2, so the name search settles it before index 1 is considered.
    ReadText(sound, m_pSample, "1");
    EXPECT_EQ(2, m_pSample->m_Sound);
}

TEST_F(ListChoice, MissingNamesAreAddedBeforeAnyOtherFallback)
{
    CListPropertyABC* sound = SoundCopy();
    sound->m_AddMissingNames = 1;
    sound->m_AcceptIndexText = 1;
    g_Sounds.m_CanAdd = true;
    // Both options could handle this text. As an index it would give 1; as an added name it lands
    // behind the three existing ones, at 3.
    ReadText(sound, m_pSample, "1");            // added as a name, not taken as an index
    EXPECT_EQ(3, m_pSample->m_Sound);
    EXPECT_EQ("1", g_Sounds.m_Names[3]);

    // A list that cannot add goes on to the index text.
    g_Sounds.m_CanAdd = false;
    // Add answers -1 here, so the text is read as index 2, and the list stays at four names.
    ReadText(sound, m_pSample, "2");
    EXPECT_EQ(2, m_pSample->m_Sound);
    EXPECT_EQ(4u, g_Sounds.m_Names.size());
}

TEST_F(ListChoice, UseDefaultWhenMissing)
{
    CListPropertyABC* sound = SoundCopy();
    sound->m_UseDefaultWhenMissing = 1;
    // Starts away from 0 so that falling back to the first item is visible.
    m_pSample->m_Sound = 2;
    ReadText(sound, m_pSample, "Sponge");       // no default name: the first item
    EXPECT_EQ(0, m_pSample->m_Sound);

    // Music has the default name "Theme", so its fallback is index 1 and not simply the first
    // item.
    CListPropertyABC* music = static_cast<CListPropertyABC*>(Find("Music")->Clone());
    m_Clones.push_back(music);
    music->m_UseDefaultWhenMissing = 1;
    ReadText(music, m_pSample, "Sponge");
    EXPECT_EQ(1, m_pSample->m_Music);           // "Theme"

    // A default the list lacks stops the program, naming the file and property.
    g_Music.m_Names = { "Intro" };
    // The fallback is itself a look-up by name and can fail. The report then names "Theme", the
    // item that could not be found, and not the "Sponge" of the text.
    EXPECT_FATAL_STDOUT(ReadText(music, m_pSample, "Sponge"));
    std::string report = ReadFatalReport();
    EXPECT_NE(std::string::npos, report.find("for is \"Theme\"")) << report;
    EXPECT_NE(std::string::npos, report.find("referenced by \"Levels/Reef.txt:Music\"")) << report;
}

TEST_F(ListChoice, ValueTextOfIndexesOutsideTheListIsEmpty)
{
    CListPropertyABC* sound = Find("Sound");
    // With three names, -1 lies below the list, 3 is the first index past its end and 1000 is far
    // beyond it.
    for (int32_t index : { -1, 3, 1000 }) {
        m_pSample->m_Sound = index;
        EXPECT_EQ("", TextOf(sound, m_pSample)) << index;
    }
    // Index 0 has no name either once the list is empty, although blank text still reads as 0.
    g_Sounds.m_Names.clear();
    m_pSample->m_Sound = 0;
    EXPECT_EQ("", TextOf(sound, m_pSample));

    // One name uses a forward slash, one a backslash and one has no folder, so both separators and
    // the plain case are covered.
    g_Sounds.m_Names = { "UI/Click.wav", "Fish\\Gulp.wav", "Plain" };
    CListPropertyABC* part = SoundCopy();
    part->m_ShowFileNamePart = 1;
    const char* expected[] = { "Click.wav", "Gulp.wav", "Plain" };
    for (int32_t i = 0; i < 3; ++i) {
        m_pSample->m_Sound = i;
        EXPECT_EQ(expected[i], TextOf(part, m_pSample));
        // The registered descriptor does not have the option and still gives the full name, folder
        // included.
        EXPECT_EQ(g_Sounds.m_Names[i], TextOf(sound, m_pSample));
    }
}

// ---------------------------------------------------------------------------------------------
// Defaults, copies, clones
// ---------------------------------------------------------------------------------------------

TEST_F(ListChoice, DefaultsWithAndWithoutADefaultName)
{
    CListPropertyABC* sound = Find("Sound");
    CListPropertyABC* music = Find("Music");
    m_pSample->m_Sound = 2;
    m_pSample->m_Music = 0;
    // Both members were moved off their defaults above, so each reset has something to change.
    sound->SetToDefault(m_pSample);             // no default name: 0, no setter
    EXPECT_EQ(0, m_pSample->m_Sound);
    EXPECT_EQ(0, m_pSample->m_SetterCalls);
    music->SetToDefault(m_pSample);
    EXPECT_EQ(1, m_pSample->m_Music);
    // Finding "Theme" replaces the source text for a moment; it must be back afterwards.
    EXPECT_STREQ("Levels/Reef.txt", GetReferencingSource().GetText());

    EXPECT_TRUE(sound->IsDefault(m_pSample));
    EXPECT_TRUE(music->IsDefault(m_pSample));
    EXPECT_EQ(1, music->GetDefaultIndex(m_pSample));
    EXPECT_EQ(0, sound->GetDefaultIndex(m_pSample));
    m_pSample->m_Music = 0;
    EXPECT_FALSE(music->IsDefault(m_pSample));
    // Index 0 is a valid item but not the default "Theme" at 1, so the value has to be saved.
    EXPECT_TRUE(music->ShouldSave(m_pSample));

    // A default name with the setter: the setter runs.
    CListProperty withSetter("Sound", uint32_t(CLASS_MEMBER_OFFSET(CChoiceSample, m_Sound)), 4, &g_Sounds,
                             PROPERTY_SHOWN, "Bubble", &CChoiceSample::SetSound, 0);
    // This descriptor covers the same member as Sound but names "Bubble", so the reset looks up
    // index 1 and stores it through SetSound, unlike the nameless default above.
    withSetter.SetToDefault(m_pSample);
    EXPECT_EQ(1, m_pSample->m_Sound);
    EXPECT_EQ(1, m_pSample->m_SetterCalls);

    g_Music.m_Names = { "Intro" };
    // Asking only for the index reports a missing default as -1, without stopping the program.
    EXPECT_EQ(-1, music->GetDefaultIndex(m_pSample));
}

TEST_F(ListChoice, MissingDefaultNamesTheProgramAsSource)
{
    g_Music.m_Names = { "Intro" };
    CListPropertyABC* music = Find("Music");
    // The source set by the fixture is still "Levels/Reef.txt", but a default does not come from a
    // file, so the report names the program in its place.
    EXPECT_FATAL_STDOUT(music->SetToDefault(m_pSample));
    std::string report = ReadFatalReport();
    EXPECT_NE(std::string::npos, report.find("for is \"Theme\"")) << report;
    EXPECT_NE(std::string::npos,
              report.find("referenced by \"the built-in default value in the program:Music\"")) << report;

    // Comparing with the default needs the same look-up and is just as fatal. The closing quote in
    // the expected text shows that no property name is appended here.
    EXPECT_FATAL_STDOUT(music->IsDefault(m_pSample));
    report = ReadFatalReport();
    EXPECT_NE(std::string::npos,
              report.find("referenced by \"the built-in default value in the program\"")) << report;
}

TEST_F(ListChoice, CopiesGoThroughTheSetterAndClonesKeepEveryField)
{
    CListPropertyABC* sound = Find("Sound");
    CChoiceSample* other = new (__FILE__, __LINE__) CChoiceSample;
    // Only m_Sound is set on the other object, because the Sound descriptor compares and copies
    // that one member. The sample's own value is 0 after SetUp.
    other->m_Sound = 2;
    EXPECT_FALSE(sound->IsEqual(m_pSample, other, sound));
    sound->CopyValue(m_pSample, other, sound);
    EXPECT_EQ(2, m_pSample->m_Sound);
    EXPECT_EQ(1, m_pSample->m_SetterCalls);
    EXPECT_TRUE(sound->IsEqual(m_pSample, other, sound));
    delete other;

    CListProperty original("Group/Sound", nullptr, 8, 4, PROPERTY_READ_ONLY, &g_Music, "Theme", nullptr, 7);
    // The options, including the pop-up width, are moved away from the values a new descriptor
    // has, so a field that Clone left out would show up as a difference.
    original.m_AcceptIndexText = 1;
    original.m_UseDefaultWhenMissing = 1;
    original.m_AllowEdit = 0;
    original.m_AllowNew = 0;
    original.m_ShowFileNamePart = 1;
    original.m_AddMissingNames = 1;
    original.SetPopUpWidth(120);
    COwnList own;
    original.SetOwnList(&own);
    CListFilter* filter = reinterpret_cast<CListFilter*>(&own);     // never dereferenced here
    original.SetListFilter(filter);
    CListProperty* clone = static_cast<CListProperty*>(original.Clone());
    EXPECT_STREQ("Sound", clone->GetName());
    EXPECT_STREQ("Group", clone->GetGroupName().GetText());
    EXPECT_EQ(8u, clone->GetValueOffset());
    // A shared list does not depend on an object, so null is enough here; a member list needs the
    // real object.
    EXPECT_EQ(&g_Music, clone->GetList(nullptr));
    EXPECT_STREQ("Theme", clone->GetDefaultName());
    EXPECT_EQ(7u, clone->GetListOption());
    EXPECT_EQ(1, clone->m_AcceptIndexText);
    EXPECT_EQ(1, clone->m_UseDefaultWhenMissing);
    EXPECT_EQ(0, clone->m_AllowEdit);
    EXPECT_EQ(0, clone->m_AllowNew);
    EXPECT_EQ(1, clone->m_ShowFileNamePart);
    EXPECT_EQ(1, clone->m_AddMissingNames);
    EXPECT_EQ(120, clone->GetPopUpWidth());
    // The clone refers to the same own list and filter as the original. It is deleted before the
    // local list goes out of scope.
    EXPECT_EQ(&own, clone->GetOwnList());
    EXPECT_EQ(filter, clone->GetListFilter());
    delete clone;

    // A new descriptor's options.
    CListPropertyABC* fresh = Find("Music");
    EXPECT_EQ(0, fresh->m_AcceptIndexText);
    EXPECT_EQ(1, fresh->m_AllowEdit);
    EXPECT_EQ(1, fresh->m_AllowNew);
    EXPECT_EQ(-1, fresh->GetPopUpWidth());
    EXPECT_EQ(nullptr, fresh->GetListFilter());
    EXPECT_EQ(nullptr, fresh->GetOwnList());
}

TEST_F(ListChoice, MemberListIsTheObjectsOwn)
{
    CListPropertyABC* choice = Find("Choice");
    EXPECT_EQ(&m_pSample->m_Choices, choice->GetList(m_pSample));
    // The fixture's reset has already looked up "Second" among the names the constructor added,
    // giving index 1.
    EXPECT_EQ(1, m_pSample->m_Choice);          // default "Second"
    ReadText(choice, m_pSample, "first");
    EXPECT_EQ(0, m_pSample->m_Choice);
    EXPECT_EQ("First", TextOf(choice, m_pSample));

    CProperty* clone = choice->Clone();
    // The clone keeps the offset of the list, so it finds the list through whichever object it is
    // given.
    EXPECT_EQ(&m_pSample->m_Choices, static_cast<CListPropertyABC*>(clone)->GetList(m_pSample));
    delete clone;
}

// ---------------------------------------------------------------------------------------------
// Own list
// ---------------------------------------------------------------------------------------------

// Reading from a file, the first item (by blank text, by name or by fallback) gives way to the
// item named like the object in its own list.
TEST_F(ListChoice, OwnListFallbackFromAFile)
{
    g_Sounds.m_Names = { "Splash", "Bubble", "Coral" };
    COwnList own;
    own.m_Names = { "Kelp", "Coral" };
    // The sample sits at index 1 of its own list, where the name is "Coral". "Coral" is index 2 of
    // g_Sounds, and that is the value the fallback should reach.
    own.m_Objects = { nullptr, m_pSample };
    CListPropertyABC* sound = SoundCopy();
    sound->SetOwnList(&own);
    // Whether ReadText gets this file or null is what separates the cases; nothing is read from it
    // in the test itself.
    CFile file;

    // Blank text and "Splash" both lead to item 0, which gives way to 2 when a file is passed and
    // stays 0 otherwise. "Bubble" leads to 1, so the own list has no say even with a file.
    const struct { const char* text; bool fromFile; int32_t expected; } cases[] = {
        { "", true, 2 }, { "Splash", true, 2 }, { "Bubble", true, 1 },
        { "", false, 0 }, { "Splash", false, 0 },
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(sound->ReadText(m_pSample, CJString(c.text), c.fromFile ? &file : nullptr));
        EXPECT_EQ(c.expected, m_pSample->m_Sound) << c.text << " " << c.fromFile;
    }

    // No item named like the object, or an object the own list does not hold: item 0 stays.
    own.m_Names = { "Kelp", "Sponge" };
    EXPECT_TRUE(sound->ReadText(m_pSample, CJString(""), &file));
    EXPECT_EQ(0, m_pSample->m_Sound);
    // The names match again, but now no slot holds the sample, so IndexOfObject answers -1 and
    // there is no name to look for.
    own.m_Names = { "Kelp", "Coral" };
    own.m_Objects = { nullptr, nullptr };
    EXPECT_TRUE(sound->ReadText(m_pSample, CJString(""), &file));
    EXPECT_EQ(0, m_pSample->m_Sound);
}

// ---------------------------------------------------------------------------------------------
// Binary form
// ---------------------------------------------------------------------------------------------

TEST_F(ListChoice, BinaryFormIsTheNameAndNeverStops)
{
    CListPropertyABC* sound = Find("Sound");
    m_pSample->m_Sound = 1;
    // Four length bytes, highest first, and then the characters without a closing zero: "Bubble"
    // is 0, 0, 0, 6 and six letters.
    EXPECT_EQ((Bytes{ 0, 0, 0, 6, 'B', 'u', 'b', 'b', 'l', 'e' }), BinaryOf(sound, m_pSample));
    m_pSample->m_Sound = -1;
    // An index without an item is stored as an empty name, so the length is 0 and nothing follows.
    EXPECT_EQ((Bytes{ 0, 0, 0, 0 }), BinaryOf(sound, m_pSample));

    // Two names stand back to back. The second read can only find its length if the first one took
    // exactly 4 + 4 bytes.
    CMemoryFile file(Bytes{ 0, 0, 0, 4, 'W', 'A', 'V', 'E', 0, 0, 0, 6, 'S', 'p', 'o', 'n', 'g', 'e' });
    m_pSample->m_SetterCalls = 0;
    EXPECT_TRUE(sound->ReadBinary(m_pSample, file));
    EXPECT_EQ(2, m_pSample->m_Sound);
    EXPECT_TRUE(sound->ReadBinary(m_pSample, file));     // missing: -1, no stop
    EXPECT_EQ(-1, m_pSample->m_Sound);
    EXPECT_EQ(0, m_pSample->m_SetterCalls);              // written directly
    EXPECT_EQ("", TextOf(sound, m_pSample));
    EXPECT_STREQ("Levels/Reef.txt", GetReferencingSource().GetText());

    CListPropertyABC* adding = SoundCopy();
    adding->m_AddMissingNames = 1;
    g_Sounds.m_CanAdd = true;
    CMemoryFile again(Bytes{ 0, 0, 0, 3, 'E', 'e', 'l' });
    EXPECT_TRUE(adding->ReadBinary(m_pSample, again));
    // "Eel" is not among the three names and adding is allowed, so it becomes item 3 and is no
    // longer treated as missing.
    EXPECT_EQ(3, m_pSample->m_Sound);
}

TEST_F(ListChoice, OverlongOrTruncatedBinaryNamesLeaveTheMember)
{
    CListPropertyABC* sound = Find("Sound");
    // Builds a stored name whose length field and real character count are given separately, so
    // that the two can disagree.
    auto stored = [](uint32_t length, size_t characters) {
        Bytes bytes = { uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8), uint8_t(length) };
        bytes.insert(bytes.end(), characters, 'x');
        return bytes;
    };
    // 256 is one above the limit and 1000 well above it, both with all their characters present.
    // 10 with only 3 characters is cut short, and the last length is the largest the field can
    // hold.
    const struct { uint32_t length; size_t characters; } cases[] = {
        { 256, 256 }, { 1000, 1000 }, { 10, 3 }, { 0xFFFFFFFFu, 8 },
    };
    for (const auto& c : cases) {
        CMemoryFile file(stored(c.length, c.characters));
        // Set again for each case, so a failed read that still wrote to the member would be
        // noticed.
        m_pSample->m_Sound = 1;
        EXPECT_FALSE(sound->ReadBinary(m_pSample, file)) << c.length;
        EXPECT_EQ(1, m_pSample->m_Sound) << c.length;
    }
    // Here the length field itself is incomplete, with two of its four bytes.
    CMemoryFile cut(Bytes{ 0, 0 });
    EXPECT_FALSE(sound->ReadBinary(m_pSample, cut));
    EXPECT_EQ(1, m_pSample->m_Sound);

    // 255 characters is the longest name that fits.
    g_Sounds.m_Names.push_back(std::string(255, 'x'));
    CMemoryFile longest(stored(255, 255));
    EXPECT_TRUE(sound->ReadBinary(m_pSample, longest));
    EXPECT_EQ(3, m_pSample->m_Sound);
}

// ---------------------------------------------------------------------------------------------
// Walks
// ---------------------------------------------------------------------------------------------

namespace listtest {

class CReferenceRecorder : public CPropertyTreeSearchCallBack
{
public:
    void Visit(CObject*) override {}
    // Stores what it is given without looking anything up, so the test can check the exact index,
    // descriptor and object passed by the walk.
    void VisitListReference(uint32_t index, const CProperty* property, void* object) override
    {
        m_Visits.push_back({ index, property, object });
    }

    struct Visit_ { uint32_t index; const CProperty* property; void* object; };
    std::vector<Visit_> m_Visits;
};

} // namespace listtest

TEST_F(ListChoice, ReferencedItemsAreLoadedAndReported)
{
    CListPropertyABC* sound = Find("Sound");
    m_pSample->m_Sound = 2;
    sound->LoadReferencedItems(m_pSample);
    m_pSample->m_Sound = -1;
    sound->LoadReferencedItems(m_pSample);      // no item: nothing to load
    // 3 equals the number of names, which makes it the first index without an item; no load
    // request may follow.
    m_pSample->m_Sound = 3;
    sound->LoadReferencedItems(m_pSample);
    EXPECT_EQ((std::vector<uint32_t>{ 2 }), g_Sounds.m_Loaded);

    m_pSample->m_Sound = 1;
    CReferenceRecorder recorder;
    sound->SearchPropertyTree(m_pSample, recorder);
    ASSERT_EQ(1u, recorder.m_Visits.size());
    EXPECT_EQ(1u, recorder.m_Visits[0].index);
    EXPECT_EQ(sound, recorder.m_Visits[0].property);
    EXPECT_EQ(m_pSample, recorder.m_Visits[0].object);
}

// ---------------------------------------------------------------------------------------------
// Bit stream
// ---------------------------------------------------------------------------------------------

TEST_F(ListChoice, BitStreamSendsCountAndNameOnceThenIndexBitsOnly)
{
    // One descriptor and one stream serve as both sender and receiver. Swapping the names in
    // g_Sounds plays the change of side.
    CListPropertyABC* sound = Find("Sound");
    CNetworkMessageStream stream;
    m_pSample->m_Sound = 2;
    sound->WriteBits(m_pSample, stream, nullptr);
    // 32 count bits, the index 2 in 2 bits (in a byte of its own), "Wave" and its zero.
    EXPECT_EQ((Bytes{ 0, 0, 0, 3, 0x02, 'W', 'a', 'v', 'e', 0 }), StreamBytes(stream));
    EXPECT_TRUE(stream.GetDeliveryFlag());

    sound->WriteBits(m_pSample, stream, nullptr);               // the index bits alone
    // Ten bytes were there already: four for the count, one for the index and five for "Wave" with
    // its zero. The two bits of the repeated index open the eleventh.
    EXPECT_EQ(11u, stream.GetLength());
    m_pSample->m_Sound = 1;
    sound->WriteBits(m_pSample, stream, nullptr);               // a new item: its name follows
    uint32_t beforeRepeat = stream.GetLength();
    sound->WriteBits(m_pSample, stream, nullptr);
    EXPECT_EQ(beforeRepeat + 1, stream.GetLength());           // a fresh byte after the name

    // The receiver holds the items in another order and finds its own indexes by name; the
    // setter is not used.
    const std::vector<std::string> senderNames = g_Sounds.m_Names;
    const std::vector<std::string> receiverNames = { "Bubble", "Wave", "Splash" };
    CChoiceSample* receiver = new (__FILE__, __LINE__) CChoiceSample;
    g_Sounds.m_Names = receiverNames;
    // The sender wrote Wave, Wave, Bubble, Bubble as 2, 2, 1, 1. In the receiver's order these
    // names are at 1, 1, 0, 0. Reads must follow the order of the writes, because names learned in
    // earlier reads serve the later ones.
    for (int32_t index : { 1, 1, 0, 0 }) {
        receiver->m_SetterCalls = 0;
        EXPECT_TRUE(sound->ReadBits(receiver, stream));
        EXPECT_EQ(index, receiver->m_Sound);
        EXPECT_EQ(0, receiver->m_SetterCalls);
    }
    EXPECT_FALSE(stream.HasMoreData());

    // An item added to any list makes both ends forget: the count and the name cross again.
    CChoiceList unrelated;
    NotifyItemAdded(&unrelated, 0);
    // The list must be in the sender's order while writing and in the receiver's while reading,
    // hence the second swap after the write.
    g_Sounds.m_Names = senderNames;
    uint32_t afterReset = stream.GetLength();
    m_pSample->m_Sound = 2;
    sound->WriteBits(m_pSample, stream, nullptr);
    Bytes all = StreamBytes(stream);
    // Only the bytes added after the reset are compared. They equal the ten bytes of the very
    // first write.
    EXPECT_EQ((Bytes{ 0, 0, 0, 3, 0x02, 'W', 'a', 'v', 'e', 0 }),
              Bytes(all.begin() + afterReset, all.end()));
    g_Sounds.m_Names = receiverNames;
    EXPECT_TRUE(sound->ReadBits(receiver, stream));
    EXPECT_EQ(1, receiver->m_Sound);
    EXPECT_FALSE(stream.HasMoreData());
    delete receiver;
}

TEST_F(ListChoice, BitStreamOfOneItemAndEmptyLists)
{
    CListPropertyABC* sound = Find("Sound");
    // With a single item there is only one possible index, so it takes no bits: four count bytes
    // and "Only" with its zero make 9.
    g_Sounds.m_Names = { "Only" };
    CNetworkMessageStream stream;
    m_pSample->m_Sound = 0;
    sound->WriteBits(m_pSample, stream, nullptr);
    sound->WriteBits(m_pSample, stream, nullptr);               // nothing more at all
    EXPECT_EQ((Bytes{ 0, 0, 0, 1, 'O', 'n', 'l', 'y', 0 }), StreamBytes(stream));

    // An index outside the list travels as item 0.
    m_pSample->m_Sound = -1;
    // Sent as item 0, it needs no index bits, and the name has already crossed, so the length
    // stays at 9.
    sound->WriteBits(m_pSample, stream, nullptr);
    EXPECT_EQ(9u, stream.GetLength());

    // The count 0 of an empty list: no index, and the reader answers 0 without a table entry.
    CChoiceSample* sample = m_pSample;
    CListProperty empty("Music", uint32_t(CLASS_MEMBER_OFFSET(CChoiceSample, m_Music)), 4, &g_Music,
                        PROPERTY_SHOWN, nullptr, nullptr, 0);
    g_Music.m_Names.clear();
    sample->m_Music = 0;
    // The first write adds the four count bytes, taking the stream from 9 to 13. The second has
    // nothing left to send.
    empty.WriteBits(sample, stream, nullptr);
    empty.WriteBits(sample, stream, nullptr);
    EXPECT_EQ(13u, stream.GetLength());

    // "Only" is now at index 1, so a correct read has to go by the name and not by the sender's
    // index 0.
    g_Sounds.m_Names = { "Other", "Only" };
    g_Music.m_Names = { "Intro", "Theme" };                     // the receiver's list has items
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(sound->ReadBits(sample, stream));
        EXPECT_EQ(1, sample->m_Sound);
    }
    // This is the third write, the one that held -1. It arrives as the item "Only", which is 1
    // here.
    EXPECT_TRUE(sound->ReadBits(sample, stream));
    EXPECT_EQ(1, sample->m_Sound);
    for (int i = 0; i < 2; ++i) {
        // Set to 7 before each read, so the 0 must have been written by the read, even though this
        // list now has two items.
        sample->m_Music = 7;
        EXPECT_TRUE(empty.ReadBits(sample, stream));
        EXPECT_EQ(0, sample->m_Music);
    }
    EXPECT_FALSE(stream.HasMoreData());
}

// ---------------------------------------------------------------------------------------------
// Object files
// ---------------------------------------------------------------------------------------------

namespace listtest {

// Binary mode keeps the "\r\n" in the text as it is on systems that translate line ends. A failed
// ASSERT leaves only this helper, not the test that called it.
void WriteTextFile(const char* path, const char* text)
{
    FILE* f = fopen(path, "wb");
    ASSERT_NE(nullptr, f);
    fputs(text, f);
    fclose(f);
}

} // namespace listtest

TEST_F(ListChoice, ObjectFilesStoreNamesAndReadThemBack)
{
    // Sound and Music are moved off their defaults. The file carries their names, "Wave" and
    // "Intro".
    m_pSample->m_Sound = 2;
    m_pSample->m_Music = 0;
    m_pSample->m_Choice = 0;
    ASSERT_TRUE(SaveObjectToFile(m_pSample, "Choice.txt", 0));

    // The receiving lists hold the same items in another order.
    g_Sounds.m_Names = { "Wave", "Splash", "Bubble" };
    g_Music.m_Names = { "Theme", "Intro" };
    CObject* slot = nullptr;
    CObject* loaded = LoadObjectFromFile("Choice.txt", 0, false, &slot, false);
    ASSERT_NE(nullptr, loaded);
    CChoiceSample* sample = static_cast<CChoiceSample*>(loaded);
    EXPECT_EQ(0, sample->m_Sound);              // "Wave"
    // Intro was index 0 when saved and is 1 in the new order, so the file cannot have carried the
    // number.
    EXPECT_EQ(1, sample->m_Music);              // "Intro"
    EXPECT_EQ(1, sample->m_SetterCalls);        // the text read went through the setter
    delete loaded;
}

TEST_F(ListChoice, ObjectFileNamingAMissingItemStopsTheProgram)
{
    // Sound names an existing item and is read without trouble; Music names one that its list
    // lacks and has no fallback option set.
    WriteTextFile("Reef.txt", "CChoiceSample\r\n{\r\n\tSound=Bubble\r\n\tMusic=Sponge\r\n}\r\n");
    CObject* slot = nullptr;
    EXPECT_FATAL_STDOUT(LoadObjectFromFile("Reef.txt", 0, false, &slot, false));
    std::string report = ReadFatalReport();
    EXPECT_EQ(0u, report.find("SYSTEM MESSAGE: Fatal Not Found Error ... The game is looking for some "
                              "data or a file but can not find it.")) << report;
    EXPECT_NE(std::string::npos, report.find("for is \"Sponge\"")) << report;
    // The text searched for begins at the file name, so a report with a folder in front of it
    // would match as well.
    EXPECT_NE(std::string::npos, report.find("Reef.txt:Music\"")) << report;
}
